#pragma once
// Runs of the game binary from a test: Start launches it with the given arguments (its output and
// errors captured), Finish collects it, so several runs can go side by side.

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace QuorvelPlay {

struct GameRun {
    FILE* Pipe = nullptr;
    std::string Output;
    int Status = -1;
};

inline GameRun Start(const std::string& args) {
    GameRun run;
    run.Pipe = popen((std::string(QUORVEL_GAME_BINARY) + " " + args + " 2>&1").c_str(), "r");
    return run;
}

inline void Finish(GameRun& run) {
    if (run.Pipe == nullptr) return;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, run.Pipe))
        run.Output += buffer;
    const int status = pclose(run.Pipe);
    run.Pipe = nullptr;
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace QuorvelPlay
