/*
 * Turns the argument list into an Options value or into one line of error text. A table maps each
 * flag to an optional value name and a lambda that parses the value and stores it.
 * ParseCommandLine walks the arguments from left to right, splits off an inline "=value", finds
 * the flag in the table and stops at the first error. --check-assets is handled outside the table
 * because its value may be left out. Clashes with --replay are tested after the walk, so the order
 * of the flags does not matter.
 */
#include "apps/quorvel/CommandLine.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <utility>

#include "engine/core/Compat.h"

namespace Quorvel::App {
namespace {

// True only when the whole text is one number that fits T: "12" passes, while "", "12x" and " 12"
// fail. On failure `out` may still have changed, since "12x" leaves 12 behind, so callers must go
// by the result and not by the number.
template <class T> bool ParseNumber(const std::string& text, T& out) {
    if (text.empty()) return false;
    if constexpr (std::is_floating_point_v<T>) {
        // from_chars for floating point is locale-independent and strict about trailing junk.
        auto [ptr, ec] = Engine::Core::FromChars(text.data(), text.data() + text.size(), out);
        // The finite test is needed because an infinity would pass range checks such as s >= 0 in
        // the lambdas below.
        return ec == std::errc{} && ptr == text.data() + text.size() && std::isfinite(out);
    } else {
        // The target type sets the range: for a 32-bit unsigned T, 4294967296 comes back as out of
        // range, and "-1" fails because a minus sign is only accepted for signed types.
        auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
        return ec == std::errc{} && ptr == text.data() + text.size();
    }
}

struct Flag {
    const char* ValueName; // nullptr: the flag takes no value
    // Stores the value in the options and returns nothing on success, or the full error line. A
    // flag without a value is handed an empty string, which its lambda ignores.
    std::function<std::optional<std::string>(Options&, const std::string&)> Apply;
};

// Builds the error line the lambdas share, or nothing when `ok` holds. With --level and "0" it
// reads: --level: expected a level number from 1 on, got "0".
std::optional<std::string> Expect(bool ok, const std::string& flag, const std::string& value, const char* what) {
    if (ok) return std::nullopt;
    return flag + ": expected " + what + ", got \"" + value + "\"";
}

// The table is built on the first call and shared by later ones, so references and iterators into
// it stay valid between the find and the end() test in ParseCommandLine. --check-assets is not an
// entry, which means a generic walk over this map would miss it.
const std::map<std::string, Flag>& Flags() {
    static const std::map<std::string, Flag> flags = {
        {"--headless", {nullptr, [](Options& o, const std::string&) {
             o.Headless = true;
             return std::optional<std::string>{};
         }}},
        {"--frames", {"N", [](Options& o, const std::string& v) {
             std::int64_t n = 0;
             bool ok = ParseNumber(v, n) && n >= 0;
             // Assigned even when the check failed. That number goes no further, because the error
             // returned next makes ParseCommandLine give back a ParseError in place of the
             // options. The other numeric flags work the same way.
             o.Frames = n;
             return Expect(ok, "--frames", v, "a whole number of frames (0 or more)");
         }}},
        {"--seconds", {"S", [](Options& o, const std::string& v) {
             double s = 0;
             bool ok = ParseNumber(v, s) && s >= 0;
             o.Seconds = s;
             return Expect(ok, "--seconds", v, "a number of seconds (0 or more)");
         }}},
        {"--fixed-dt", {"DT", [](Options& o, const std::string& v) {
             double dt = 0;
             // 0.016 and 1 pass, 0 and 1.5 do not. A step of zero would never advance the game, so
             // a run limited by --seconds could not reach its end.
             bool ok = ParseNumber(v, dt) && dt > 0 && dt <= 1;
             o.FixedDt = dt;
             return Expect(ok, "--fixed-dt", v, "a frame time in seconds, above 0 and at most 1");
         }}},
        {"--seed", {"N", [](Options& o, const std::string& v) {
             std::uint32_t seed = 0;
             bool ok = ParseNumber(v, seed);
             o.Seed = seed;
             return Expect(ok, "--seed", v, "a whole number from 0 to 4294967295");
         }}},
        {"--level", {"N", [](Options& o, const std::string& v) {
             int level = 0;
             bool ok = ParseNumber(v, level) && level >= 1;
             o.Level = level;
             return Expect(ok, "--level", v, "a level number from 1 on");
         }}},
        {"--data", {"DIR", [](Options& o, const std::string& v) {
             o.DataDir = v;
             // An empty value can get this far as "--data=", where the inline value is present but
             // has no characters. The file flags below refuse it in the same way.
             return Expect(!v.empty(), "--data", v, "a folder");
         }}},
        {"--report", {"FILE", [](Options& o, const std::string& v) {
             o.Report = v;
             return Expect(!v.empty(), "--report", v, "a file name");
         }}},
        {"--input", {"FILE", [](Options& o, const std::string& v) {
             o.Input = v;
             return Expect(!v.empty(), "--input", v, "a file name");
         }}},
        {"--autoplay", {nullptr, [](Options& o, const std::string&) {
             o.Autoplay = true;
             return std::optional<std::string>{};
         }}},
        {"--record", {"FILE", [](Options& o, const std::string& v) {
             o.Record = v;
             return Expect(!v.empty(), "--record", v, "a file name");
         }}},
        {"--sample-every", {"S", [](Options& o, const std::string& v) {
             double s = 0;
             bool ok = ParseNumber(v, s) && s > 0;
             o.SampleEvery = s;
             return Expect(ok, "--sample-every", v, "a number of game seconds above 0");
         }}},
        {"--replay", {"FILE", [](Options& o, const std::string& v) {
             o.Replay = v;
             return Expect(!v.empty(), "--replay", v, "a file name");
         }}},
        {"--screen", {"WxH", [](Options& o, const std::string& v) {
             const auto size = Engine::Platform::ParseScreenSize(v);
             // Screen is a plain value and not an optional, so it is written only after a
             // successful parse; there is no parsed size to store otherwise.
             if (size) o.Screen = *size;
             return Expect(size.has_value(), "--screen", v, "a size in pixels such as 1280x720");
         }}},
        {"--screenshot", {"FILE", [](Options& o, const std::string& v) {
             o.Screenshot = v;
             return Expect(!v.empty(), "--screenshot", v, "a PNG file name");
         }}},
        {"--help", {nullptr, [](Options& o, const std::string&) {
             o.Help = true;
             return std::optional<std::string>{};
         }}},
    };
    return flags;
}

} // namespace

// Expects the arguments without the program name, since element 0 is already read as an option. An
// empty list gives the defaults. When a flag is repeated, the last value wins, because each Apply
// overwrites the field.
ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        // Only text starting with "--" is split, and only at the first '=', so "--data=a=b" gives
        // the name "--data" and the value "a=b".
        if (auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        if (name == "--check-assets") {
            // The folder is optional: the next argument counts only if it is not another flag.
            if (inlineValue) {
                options.CheckAssets = *inlineValue;
            } else if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
                // Moving i on here keeps the folder from being read as an option in the next
                // round. A folder whose name starts with "--" has to be given as
                // --check-assets=NAME.
                options.CheckAssets = args[++i];
            } else {
                // An empty string that is present differs from an unset optional: the check was
                // asked for, but no folder was named. "--check-assets=" ends in the same state.
                options.CheckAssets = std::string();
            }
            continue;
        }
        auto flag = Flags().find(name);
        // Quotes args[i] and not `name`, so the message shows what was typed, including any
        // "=value" part.
        if (flag == Flags().end()) return ParseError{"unknown option \"" + args[i] + "\" (see --help)"};
        std::string value;
        if (flag->second.ValueName) {
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < args.size()) {
                // The next argument is taken whatever it starts with. "--frames -5" therefore
                // reaches the range check and is reported as a bad value of --frames, not as an
                // unknown option.
                value = args[++i];
            } else {
                return ParseError{name + ": missing value " + flag->second.ValueName};
            }
        } else if (inlineValue) {
            return ParseError{name + ": takes no value"};
        }
        if (auto error = flag->second.Apply(options, value)) return ParseError{*error};
    }
    // A recording fixes the seed, the frame times, the screen and every input event.
    if (options.Replay) {
        // Needs the finished options: "--seed 3 --replay f" and "--replay f --seed 3" must both be
        // refused. The first clash in this order is the one reported.
        for (const auto& [given, name] : {std::pair{options.Autoplay, "--autoplay"},
                                          std::pair{options.Input.has_value(), "--input"},
                                          std::pair{options.Seed.has_value(), "--seed"},
                                          std::pair{options.FixedDt.has_value(), "--fixed-dt"}})
            if (given) return ParseError{std::string("--replay: ") + name + " cannot be changed in a replay (the recording fixes it)"};
    }
    // With --autoplay a script may only press keys (checked once it is read): the automatic player
    // has the pointer.
    return options;
}

// The literals join into a single string, so each line has to bring its own \n. The text is not
// derived from Flags(), so a new or changed flag has to be entered in both places.
std::string UsageText() {
    return "usage: quorvel [options]\n"
           "  --headless          run without a window or GPU\n"
           "  --frames N          stop after N frames\n"
           "  --seconds S         stop after S seconds of game time\n"
           "  --fixed-dt DT       every frame advances exactly DT seconds\n"
           "  --seed N            fix every random draw\n"
           "  --level N           start at level N (1 = the first); it becomes the saved level\n"
           "  --data DIR          keep saved settings in DIR\n"
           "  --report FILE       write a JSON summary of the run at exit\n"
           "  --input FILE        play scripted pointer and key events: a JSON list of\n"
           "                      {\"frame\": N, \"pointer\": \"down\"|\"move\"|\"up\", \"x\": X, \"y\": Y}\n"
           "                      and {\"frame\": N, \"key\": \"S\"} (pixels from the bottom-left corner)\n"
           "  --autoplay          an automatic player plays the round through the pointer:\n"
           "                      collects garbage, sells it at the base, buys tiles,\n"
           "                      bots and storage upgrades (an --input beside it: keys only)\n"
           "  --record FILE       write the run's seed, frame times and input events (the\n"
           "                      automatic player's too) to FILE\n"
           "  --replay FILE       play a recording back: the same frames from the same input\n"
           "                      (a fresh data folder unless --data is given); the report's\n"
           "                      \"stateHash\" is the same for every replay on one build\n"
           "  --sample-every S    every S game seconds the report's \"samples\" note the resident\n"
           "                      memory, the entities and the scene objects\n"
           "  --screen WxH        headless and offscreen screen size in pixels (default 1280x720)\n"
           "  --screenshot FILE   render offscreen and write the last frame as a PNG\n"
           "  --check-assets [DIR] check every document under DIR (default: the game's assets)\n"
           "                      and print each problem as file: /json/pointer: message\n";
}

} // namespace Quorvel::App
