/*
 * Checks how InputScript reads a JSON list of input events and replays it into an InputMapper.
 * Parse takes text and Load takes a path; both return a result with either a Script or an Error,
 * so the tests assert Script before they use it and print Error when it is absent. Events come out
 * ordered by frame, and Play then feeds them to the mapper as frames advance, remembering how far
 * it got. The table of bad scripts pins the wording of errors, which start with the file name and,
 * once the JSON itself parses, the place inside it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/InputMapper.h"
#include "engine/platform/InputScript.h"

namespace Engine::Platform {
namespace {

TEST(InputScriptTest, ParsesEventsSortedByFrameKeepingTheirOrderWithinAFrame) {
    // The list is out of order on purpose: frames 5, 2, 2, 3 must come out as 2, 2, 3, 5. The two
    // events of frame 2 show that the sort is stable, with "down" staying ahead of "key".
    const auto result = InputScript::Parse(R"({"events": [
        {"frame": 5, "type": "up"},
        {"frame": 2, "type": "down", "x": 100, "y": 50},
        {"frame": 2, "type": "key", "key": "S"},
        {"frame": 3, "type": "move", "x": 120.5, "y": 60, "pointer": "mouse"}
    ]})",
                                           "input.json");
    ASSERT_TRUE(result.Script) << result.Error;
    const auto& events = result.Script->Events();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].Frame, 2);
    // No "pointer" was given for this event, so it counts as a touch; the "move" event names
    // "mouse" and becomes MouseMove instead.
    EXPECT_EQ(events[0].Event.Kind, InputEventKind::TouchDown);
    EXPECT_EQ(events[0].Event.Position, (Core::Vector2{100, 50}));
    EXPECT_EQ(events[1].Event.Kind, InputEventKind::Key);
    EXPECT_EQ(events[1].Event.Key, "S");
    EXPECT_EQ(events[2].Event.Kind, InputEventKind::MouseMove);
    EXPECT_EQ(events[3].Frame, 5);
    // "up" without a position keeps the last one given before it in the file (the first line
    // here, so none yet): origin.
    EXPECT_EQ(events[3].Event.Position, (Core::Vector2{0, 0}));
    EXPECT_EQ(result.Script->LastFrame(), 5);
}

// The top level may be the array itself, without the "events" object around it. The "up" on frame
// 1 has no position and takes 7, 8 from the "down" before it.
TEST(InputScriptTest, APlainArrayWorksAndPositionsCarryOver) {
    const auto result = InputScript::Parse(R"([{"frame": 0, "type": "down", "x": 7, "y": 8},
                                              {"frame": 1, "type": "up"}])",
                                           "a.json");
    // ASSERT leaves the test here on failure, so the line below never reads through an absent
    // Script.
    ASSERT_TRUE(result.Script) << result.Error;
    EXPECT_EQ(result.Script->Events()[1].Event.Position, (Core::Vector2{7, 8}));
}

TEST(InputScriptTest, BadScriptsNameTheFileThePlaceAndWhatWasExpected) {
    struct Row {
        const char* Json;
        const char* Error;
    };
    // Places are written as paths from the document root: "/" is the root itself, "/0/frame" the
    // field of the first array element, and "/events" the field of a wrapping object. Most rows
    // break one rule in an otherwise plausible event, so the expected text shows which check
    // answers.
    const Row rows[] = {
        {"{", "in.json: invalid JSON at byte"},
        {R"({"steps": []})", R"(in.json: /: missing field "events")"},
        {R"({"events": 3})", "in.json: /events: expected an array of events, found integer"},
        {R"([3])", "in.json: /0: expected an object, found integer"},
        {R"([{"type": "down", "x": 1, "y": 1}])", R"(in.json: /0: missing field "frame")"},
        {R"([{"frame": -1, "type": "up"}])", "in.json: /0/frame: expected a frame number >= 0"},
        {R"([{"frame": 1.5, "type": "up"}])", "in.json: /0/frame: expected an integer, found number"},
        {R"([{"frame": 1}])", R"(in.json: /0: missing field "type")"},
        {R"([{"frame": 1, "type": "jump"}])", R"(in.json: /0/type: unknown event type "jump")"},
        {R"([{"frame": 1, "type": "down", "x": 1}])", R"(in.json: /0: a "down" event needs "x" and "y")"},
        {R"([{"frame": 1, "type": "move", "x": "1", "y": 2}])",
         "in.json: /0/x: expected a number, found string"},
        {R"([{"frame": 1, "type": "key"}])", R"(in.json: /0: a "key" event needs "key")"},
        {R"([{"frame": 1, "type": "key", "key": ""}])", "in.json: /0/key: expected a key name, found string"},
        {R"([{"frame": 1, "type": "up", "pointer": "pen"}])",
         R"(in.json: /0/pointer: expected "touch" or "mouse")"},
        {R"([{"frame": 1, "type": "cancel", "pointer": "mouse"}])",
         "in.json: /0/type: \"cancel\" applies to touches only"},
        {R"([{"frame": 1, "type": "up", "z": 3}])", "in.json: /0/z: unknown field"},
        {R"([{"frame": 0, "type": "up"}, {"frame": 1, "type": "down", "x": 1, "y": true}])",
         "in.json: /1/y: expected a number, found boolean"},
        // Past a double the parser itself stops (never an exception out of Parse); past a float
        // the field says so.
        {R"([{"frame": 1e400, "type": "up"}])",
         "in.json: invalid JSON at byte 12 (line 1, column 12): number overflow"},
        {R"([{"frame": 1, "type": "down", "x": 1e39, "y": 2}])",
         "in.json: /0/x: expected a number of pixels, found"},
    };
    for (const Row& row : rows) {
        const auto result = InputScript::Parse(row.Json, "in.json");
        EXPECT_FALSE(result.Script) << row.Json;
        // A substring is enough, so rows can stop short of text that comes from the JSON parser or
        // that prints a value.
        EXPECT_NE(result.Error.find(row.Error), std::string::npos) << row.Json << "\n  got: " << result.Error;
    }
}

TEST(InputScriptTest, LoadNamesAMissingFile) {
    const auto result = InputScript::Load("/nonexistent/input.json");
    EXPECT_FALSE(result.Script);
    // Unlike the table above, this compares the whole message: the path as given, then the reason.
    EXPECT_EQ(result.Error, "/nonexistent/input.json: cannot open the input script");
}

TEST(InputScriptTest, LoadReadsAFile) {
    const auto path = std::filesystem::temp_directory_path() / "quorvel_input_script_test.json";
    // The stream is a temporary, destroyed at the end of this statement, which flushes and closes
    // the file before Load opens it.
    std::ofstream(path) << R"([{"frame": 4, "type": "key", "key": "Space"}])";
    const auto result = InputScript::Load(path);
    // Removed before the assertion, because a failing ASSERT returns at once and would leave the
    // file behind.
    std::filesystem::remove(path);
    ASSERT_TRUE(result.Script) << result.Error;
    EXPECT_EQ(result.Script->Events().at(0).Event.Key, "Space");
}

TEST(InputScriptTest, PlayHandsEachFramesEventsOverOnceAndLateFramesCatchUp) {
    auto parsed = InputScript::Parse(R"([{"frame": 1, "type": "down", "x": 1, "y": 1},
                                         {"frame": 3, "type": "up"},
                                         {"frame": 4, "type": "key", "key": "S"}])",
                                     "s.json");
    ASSERT_TRUE(parsed.Script);
    // Play moves the script forward, so the test works on its own non-const object.
    InputScript script = *parsed.Script;
    InputMapper mapper;
    // The first event belongs to frame 1, so frame 0 hands nothing over.
    script.Play(0, mapper);
    EXPECT_FALSE(mapper.State().Pointer.Held);
    script.Play(1, mapper);
    EXPECT_TRUE(mapper.State().Pointer.Pressed);
    script.Play(1, mapper); // played already: nothing twice
    // Three events, one played: the repeated call for frame 1 must not count again.
    EXPECT_EQ(script.Remaining(), 2u);
    mapper.BeginFrame();
    script.Play(9, mapper); // frames 3 and 4 skipped: their events come now, in order
    // Both events come out of the single Play(9) call: the "up" of frame 3 and the key of frame 4.
    EXPECT_TRUE(mapper.State().Pointer.Released);
    EXPECT_TRUE(mapper.State().KeyPressed("S"));
    EXPECT_EQ(script.Remaining(), 0u);
}

} // namespace
} // namespace Engine::Platform
