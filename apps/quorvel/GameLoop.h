#pragma once
// Runs the game's frames and gathers what the run report shows.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "apps/quorvel/CommandLine.h"
#include "apps/quorvel/EconomyReport.h"
#include "apps/quorvel/FrameTimeStats.h"

namespace Quorvel::App {

class Game;
class Presentation;

struct PlayerReport {
    std::array<float, 3> Position{};
    bool Grounded = false;
};

// The saved round: its layout's version, the writes of this run and the frame of the last one.
struct SaveReport {
    int Version = 0;
    std::int64_t Writes = 0;
    std::optional<std::int64_t> LastWriteFrame; // absent before the first write
};

// What the run holds at a moment of game time (--sample-every).
struct ResourceSample {
    double GameSeconds = 0.0;
    std::int64_t ResidentKb = 0; // resident memory of the process; 0 where the system does not say
    std::size_t Entities = 0;
    std::size_t SceneObjects = 0;
};

struct RunSummary {
    std::int64_t Frames = 0;
    double GameSeconds = 0.0;
    std::string ActiveScene;
    std::size_t Entities = 0;
    FrameTimeStats FrameMs; // CPU time of the frames' Ticks, milliseconds (bounded statistics)
    std::optional<double> FirstFrameMs; // process start to the first frame presented
    // Balances as the application's wallets facade holds them (player, round reward, offline
    // earnings); empty without one.
    std::vector<std::int64_t> Wallets;
    std::string ScreenshotError; // empty when no screenshot was asked for or it was written
    std::string ScreensJson = "[]"; // [{"layer", "id", "active"}] of the screens the UI core made
    std::string LevelJson = "null"; // LevelReport.h: the level played and what swaps left behind
    std::optional<PlayerReport> PlayerState;           // absent without a player in the world
    std::optional<std::array<float, 2>> JoystickInput; // absent without a joystick
    std::optional<EconomyReport> Economy;              // absent without a round being played
    SaveReport Save;
    std::uint64_t StateHash = 0; // Replay.h: the world's and the scene's state at the end
    std::vector<double> FrameTimes; // each frame's seconds, kept for a recording without FixedDt
    std::vector<ResourceSample> Samples;
    // Sounds started by name and the mix's largest absolute sample; absent without sound.
    std::optional<std::map<std::string, std::int64_t>> AudioStarted;
    float AudioPeak = 0.0f;
};

// Ticks the game until the options' frame or game-time limit, a quit request of the platform or a
// stop request. With FixedDt every frame advances exactly that; otherwise real time, paced by the
// platform to the application settings. A screenshot, when asked for, is taken of the last frame.
RunSummary RunFrames(Game& game, Presentation& presentation, const Options& options,
                     const volatile bool& stopRequested);

// {"frames", "gameSeconds", "activeScene", "entities", "frameMs": {"median", "p99", "max"},
//  "firstFrameMs" (null without frames), "wallets",
//  ..., "economy": {"money", "garbage", "piecesSpawned", "piecesOnWater", "piecesCollected",
//  "blocksSold", "moneyInFlight", "moneyEarned", "moneySpent", "tiles": {"garbage", "forSale",
//  "ground", "locked"}, "botBlocksMade", "blocksFromStorage"} or null,
//  "storage": [{"level", "blocks", "capacity", "incoming"}], "bots": [{"position", "state", "blocks"}],
//  "save": {"version", "writes", "lastWriteFrame" (null before the first write)},
//  "level": {"number", "complete", ...} (LevelReport.h) or null,
//  "stateHash": 16 hexadecimal digits,
//  "samples": [{"gameSeconds", "residentKb", "entities", "sceneObjects"}] (empty without --sample-every)}
std::string ReportJson(const RunSummary& summary);

} // namespace Quorvel::App
