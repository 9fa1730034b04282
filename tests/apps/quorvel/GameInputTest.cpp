/*
 * Checks the way scripted input takes from JSON to the pointer state of a frame, and the
 * command-line flags for the input file and screen size. ParseGameInput turns text into a script
 * or an error, and LoadGameInput does the same from a path with a size limit in front. A script is
 * then played one frame at a time into an InputMapper. Error messages are compared word for word,
 * so a change of wording in the parser has to be made here too.
 */
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "apps/quorvel/CommandLine.h"
#include "apps/quorvel/GameInput.h"
#include "engine/platform/InputMapper.h"

using namespace Quorvel::App;
using Engine::Platform::InputEventKind;

// The events stand out of order in the text, frame 12 before frame 10, so the indices below hold
// only if the script sorts them.
TEST(GameInput, ReadsPointerAndKeyEventsByFrame) {
    const auto result = ParseGameInput(R"([
        {"frame": 12, "pointer": "move", "x": 700, "y": 220.5},
        {"frame": 10, "pointer": "down", "x": 640, "y": 200},
        {"frame": 40, "pointer": "up"},
        {"frame": 41, "key": "S"}
    ])",
                                       "drag.json");
    ASSERT_TRUE(result.Script) << result.Error;
    const auto& events = result.Script->Events();
    // The checks below index up to events[3], so a wrong count has to end the test here.
    ASSERT_EQ(events.size(), 4u);
    // Sorted by frame; an up without a position keeps the last one given in the file.
    EXPECT_EQ(events[0].Frame, 10);
    EXPECT_EQ(events[0].Event.Kind, InputEventKind::TouchDown);
    EXPECT_EQ(events[0].Event.Position, Engine::Core::Vector2(640, 200));
    EXPECT_EQ(events[1].Frame, 12);
    EXPECT_EQ(events[1].Event.Kind, InputEventKind::TouchMove);
    EXPECT_EQ(events[1].Event.Position, Engine::Core::Vector2(700, 220.5f));
    EXPECT_EQ(events[2].Event.Kind, InputEventKind::TouchUp);
    // In the file the "down" at 640, 200 is the last position before the "up", although by frame
    // the "move" to 700, 220.5 is later. The position therefore has to be filled in while reading,
    // before the sort.
    EXPECT_EQ(events[2].Event.Position, Engine::Core::Vector2(640, 200));
    EXPECT_EQ(events[3].Event.Kind, InputEventKind::Key);
    EXPECT_EQ(events[3].Event.Key, "S");
}

TEST(GameInput, PlayedEventsGiveThePrimaryPointer) {
    auto result = ParseGameInput(R"([{"frame": 0, "pointer": "down", "x": 5, "y": 6},
                                     {"frame": 1, "pointer": "move", "x": 9, "y": 6},
                                     {"frame": 2, "pointer": "up"}])",
                                 "t.json");
    ASSERT_TRUE(result.Script) << result.Error;
    Engine::Platform::InputMapper mapper;
    struct Expected {
        bool Pressed, Held, Released;
        float X;
    };
    // Pressed and Released each last one frame. Held is already true in the frame of the press and
    // already false in the frame of the release, and the "up" keeps the x of 9 from the move.
    const Expected frames[] = {{true, true, false, 5}, {false, true, false, 9}, {false, false, true, 9}};
    for (int frame = 0; frame < 3; ++frame) {
        // The order matters: open the frame, feed it its events, then read the state. Frame 1
        // expects Pressed to be false again while Held stays true.
        mapper.BeginFrame();
        result.Script->Play(frame, mapper);
        const auto& pointer = mapper.State().Pointer;
        EXPECT_EQ(pointer.Pressed, frames[frame].Pressed) << frame;
        EXPECT_EQ(pointer.Held, frames[frame].Held) << frame;
        EXPECT_EQ(pointer.Released, frames[frame].Released) << frame;
        EXPECT_EQ(pointer.Position.x, frames[frame].X) << frame;
    }
}

// Errors inside valid JSON give a path to the value: /0/x is field x of the first event, and a
// lone / is the whole document. Text that is not valid JSON gives a byte, line and column instead.
TEST(GameInput, BadEventsNameTheFileThePlaceAndWhatWasExpected) {
    struct Case {
        std::string Json;
        std::string Error;
    };
    const std::vector<Case> cases = {
        {"{\"frame\": 1", "s.json: invalid JSON at byte 12 (line 1, column 12): syntax error while parsing "
                          "object - unexpected end of input; expected '}'"},
        // Numbers past a double stop the parser itself; the place is where the number stands.
        {"[{\"frame\": 1,\n  \"key\": \"S\"}, {\"frame\": 1e400, \"key\": \"S\"}]",
         "s.json: invalid JSON at byte 40 (line 2, column 26): number overflow parsing '1e400'"},
        {R"([{"frame": 1, "pointer": "down", "x": -1e400, "y": 2}])",
         "s.json: invalid JSON at byte 39 (line 1, column 39): number overflow parsing '-1e400'"},
        // Past a float, not a double: the coordinate names itself.
        {R"([{"frame": 1, "pointer": "down", "x": 1e300, "y": 2}])",
         "s.json: /0/x: expected screen pixels, found 1e+300 (out of range)"},
        {R"([{"frame": 99999999999999999999, "key": "S"}])",
         "s.json: /0/frame: expected a frame number, found a number"},
        {"42", "s.json: /: expected a list of events, found an integer"},
        {"[3]", "s.json: /0: expected an event object, found an integer"},
        {R"([{"pointer": "down", "x": 1, "y": 2}])", "s.json: /0: missing field \"frame\""},
        {R"([{"frame": -1, "key": "S"}])", "s.json: /0/frame: expected a frame number of 0 or more"},
        {R"([{"frame": 1.5, "key": "S"}])", "s.json: /0/frame: expected a frame number, found a number"},
        {R"([{"frame": 1}])", "s.json: /0: expected either \"pointer\" or \"key\""},
        {R"([{"frame": 1, "key": "S", "pointer": "up"}])",
         "s.json: /0: expected either \"pointer\" or \"key\""},
        {R"([{"frame": 1, "pointer": "tap"}])",
         "s.json: /0/pointer: expected \"down\", \"move\" or \"up\", found \"tap\""},
        {R"([{"frame": 1, "pointer": 3}])",
         "s.json: /0/pointer: expected \"down\", \"move\" or \"up\", found an integer"},
        {R"([{"frame": 1, "pointer": "down", "x": 4}])",
         "s.json: /0: a \"down\" event needs \"x\" and \"y\""},
        {R"([{"frame": 1, "pointer": "move", "x": "left", "y": 4}])",
         "s.json: /0/x: expected screen pixels, found a string"},
        {R"([{"frame": 1, "key": ""}])", "s.json: /0/key: expected a key name, found a string"},
        {R"([{"frame": 1, "key": "S"}, {"frame": 2, "key": "S", "speed": 3}])",
         "s.json: /1/speed: unknown field (expected frame, pointer, x, y or key)"},
    };
    for (const Case& c : cases) {
        const auto result = ParseGameInput(c.Json, "s.json");
        // A failed parse must hand back no script at all, even when earlier events in the list
        // were good, as in the last case.
        EXPECT_FALSE(result.Script) << c.Json;
        EXPECT_EQ(result.Error, c.Error) << c.Json;
    }
}

// This form wraps the list in an object under "events" and says "type" where the other says
// "pointer"; both must give the same kinds of event.
TEST(GameInput, ThePlatformsOwnScriptFormIsReadToo) {
    const auto result =
        ParseGameInput(R"({"events": [{"frame": 3, "type": "down", "x": 1, "y": 2}]})", "p.json");
    ASSERT_TRUE(result.Script) << result.Error;
    ASSERT_EQ(result.Script->Events().size(), 1u);
    EXPECT_EQ(result.Script->Events()[0].Event.Kind, InputEventKind::TouchDown);
}

TEST(GameInput, FilesThatCannotBeAScriptAreRefusedWithoutReadingThemWhole) {
    const std::string big = (std::filesystem::temp_directory_path() /
                             ("quorvel-big-input-" + std::to_string(::getpid()) + ".json"))
                                .string();
    {
        // The stream lives in its own block so that it is flushed and closed before the file is
        // loaded. 17 blocks of 1,048,576 spaces make 17,825,792 bytes, just over the limit of 16
        // MB.
        std::ofstream out(big, std::ios::binary);
        const std::string line(1 << 20, ' ');
        for (int i = 0; i < 17; ++i)
            out << line;
    }
    // /dev/zero has no end and reports no useful size, so the limit has to hold during the read
    // itself. /dev/null is the opposite end: it passes the limit as empty text and is refused by
    // the JSON parser.
    const struct {
        std::string Path;
        std::string Error;
    } cases[] = {
        {"/nonexistent/drag.json", "/nonexistent/drag.json: cannot open the input file"},
        {"/dev/zero", "/dev/zero: larger than 16 MB; an input file is a list of events"},
        {big, big + ": larger than 16 MB; an input file is a list of events"},
        {"/dev/null",
         "/dev/null: invalid JSON at byte 1 (line 1, column 1): syntax error while parsing value - "
         "unexpected end of input; expected '[', '{', or a literal"},
    };
    for (const auto& c : cases) {
        const auto result = LoadGameInput(c.Path);
        EXPECT_FALSE(result.Script) << c.Path;
        EXPECT_EQ(result.Error, c.Error);
    }
    std::filesystem::remove(big);
}

TEST(CommandLine, InputAndScreenFlags) {
    // Covers both ways of giving a value: as the next argument, and joined to the flag with an
    // equals sign.
    const auto result = ParseCommandLine({"--input", "drag.json", "--screen=1080x1920"});
    // std::get throws if the variant holds the other type, so the kind of result is settled first.
    ASSERT_TRUE(std::holds_alternative<Options>(result));
    const Options& o = std::get<Options>(result);
    EXPECT_EQ(o.Input, "drag.json");
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(o.Screen, (Engine::Platform::ScreenSize{1080, 1920}));
    EXPECT_EQ(std::get<Options>(ParseCommandLine({})).Screen, (Engine::Platform::ScreenSize{1280, 720}));

    // In turn: no separator, a zero width, no height, a negative width, and an exponent, which is
    // refused although 1e3 is a number.
    for (const char* bad : {"1080", "0x720", "1080x", "-5x5", "1e3x720"}) {
        const auto parsed = ParseCommandLine({"--screen", bad});
        ASSERT_TRUE(std::holds_alternative<ParseError>(parsed)) << bad;
        EXPECT_EQ(std::get<ParseError>(parsed).Message,
                  std::string("--screen: expected a size in pixels such as 1280x720, got \"") + bad + "\"");
    }
    // A flag joined to an empty value counts as given but wrong, so it must not pass for a run
    // without an input file.
    EXPECT_EQ(std::get<ParseError>(ParseCommandLine({"--input="})).Message,
              "--input: expected a file name, got \"\"");
}
