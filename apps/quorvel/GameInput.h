#pragma once
// The game binary's --input FILE: scripted pointer and key events by frame, played into the
// platform's input so everything above it sees a real pointer.
//
//   [
//     {"frame": 10, "pointer": "down", "x": 640, "y": 200},   // screen pixels, origin bottom-left
//     {"frame": 12, "pointer": "move", "x": 700, "y": 220},
//     {"frame": 40, "pointer": "up"},                           // x, y optional: the last position
//     {"frame": 41, "key": "S"}                                 // a key pressed in that frame
//   ]
//
// Frame 0 is the first frame of the run. A document in the platform's own script form (an object
// with "events", or events with "type") is read as such (engine/platform/InputScript.h).

#include <filesystem>
#include <string_view>

#include "engine/platform/InputScript.h"

namespace Quorvel::App {

// `fileName` only names the source in error messages: "<file>: <json pointer>: <what was expected>".
Engine::Platform::InputScriptResult ParseGameInput(std::string_view jsonText, std::string_view fileName);
Engine::Platform::InputScriptResult LoadGameInput(const std::filesystem::path& path);

} // namespace Quorvel::App
