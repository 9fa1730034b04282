#pragma once
// Time since the process began, for how long a player waits for the first frame.

namespace Quorvel::App {

// Milliseconds since the process started: since exec where the system tells (Linux: the start
// time in /proc/self/stat, 10 ms steps), else since this program's static initialisation.
double MillisecondsSinceProcessStart();

} // namespace Quorvel::App
