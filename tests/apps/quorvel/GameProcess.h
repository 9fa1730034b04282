#pragma once
// Runs the game binary in a shell (output and errors together) and reads back what it printed.

#include <chrono>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace GameProcess {

struct Run {
    int ExitCode = -1;
    std::string Output;
    double WallMs = 0.0; // from just before the shell starts to its exit
};

// `environment` goes before the binary: "env -u DISPLAY" or "".
inline Run Start(const std::string& args, const std::string& environment = "") {
    const std::string command = environment + (environment.empty() ? "" : " ") +
                                std::string(QUORVEL_GAME_BINARY) + " " + args + " 2>&1";
    Run run;
    const auto began = std::chrono::steady_clock::now();
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe))
        run.Output += buffer;
    const int status = pclose(pipe);
    run.WallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
    run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

} // namespace GameProcess
