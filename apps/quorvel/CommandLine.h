#pragma once
// The game binary's command line. Parsing never exits the process: it returns the options or
// one line naming the flag that was wrong, so main decides and tests can check every case.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/platform/ScreenSize.h"

namespace Quorvel::App {

struct Options {
    bool Headless = false;
    std::optional<std::int64_t> Frames;  // stop after this many frames
    std::optional<double> Seconds;       // stop after this much game time
    std::optional<double> FixedDt;       // every frame advances exactly this much real time
    std::optional<std::uint32_t> Seed;   // fixes every random draw
    std::optional<int> Level;            // start at this level (1 = the first), saved as the current one
    std::optional<std::string> DataDir;  // where the game keeps its files
    std::optional<std::string> Report;   // JSON summary written at exit
    std::optional<std::string> Screenshot;  // render offscreen, write this PNG after the last frame
    std::optional<std::string> CheckAssets; // validate documents under this folder and exit
    std::optional<std::string> Input;    // scripted pointer and key events (GameInput.h)
    bool Autoplay = false;               // the automatic player drives the pointer
    std::optional<std::string> Record;   // write the run's seed, frame times and input here
    std::optional<std::string> Replay;   // play a recording back (Replay.h)
    std::vector<double> FrameTimes;      // a replay's frame times, one a frame (without FixedDt)
    std::optional<double> SampleEvery;   // game seconds between the report's resource samples
    Engine::Platform::ScreenSize Screen; // headless screen size, pixels
    bool Help = false;
};

struct ParseError {
    std::string Message;
};

using ParseResult = std::variant<Options, ParseError>;

ParseResult ParseCommandLine(const std::vector<std::string>& args);

std::string UsageText();

} // namespace Quorvel::App
