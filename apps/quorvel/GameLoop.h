#pragma once
// Runs the engine's frame loop for the game binary and gathers what the run report shows.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "apps/quorvel/CommandLine.h"

namespace Engine::Scene {
class Runtime;
}

namespace Quorvel::App {

struct RunSummary {
    std::int64_t Frames = 0;
    double GameSeconds = 0.0;
    std::string ActiveScene;
    std::size_t Entities = 0;
    std::vector<double> FrameMs; // CPU time of each frame's Tick, milliseconds
    // Balances as the application's wallets facade holds them (player, round reward, offline
    // earnings); empty without one.
    std::vector<std::int64_t> Wallets;
    // The player character at the end of the run (world position of its root), when there is one.
    struct Player {
        std::array<float, 3> Position{};
        bool Grounded = false;
    };
    std::optional<Player> PlayerState;
    // The joystick's last output, when the game's systems run.
    std::optional<std::array<float, 2>> JoystickInput;
};

// Ticks `runtime` until the options' frame or game-time limit (or a stop request); with FixedDt every
// frame advances exactly that, otherwise real elapsed time paced to the application settings' target
// frame rate (when vertical sync is off) or to `targetFps`.
RunSummary RunFrames(Engine::Scene::Runtime& runtime, const Options& options, int targetFps,
                     const volatile bool& stopRequested);

// {"frames", "gameSeconds", "activeScene", "entities", "frameMs": {"median", "p99", "max"}, "wallets",
//  "player": {"position": [x, y, z], "grounded"} or null, "joystick": {"input": [x, y]} or null}
std::string ReportJson(const RunSummary& summary);

} // namespace Quorvel::App
