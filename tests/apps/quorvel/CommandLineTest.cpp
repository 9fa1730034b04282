/*
 * Checks the command-line parser through its result, which can hold Options or a ParseError. One
 * test reads a mix of flags in a single call; the other feeds one bad argument list at a time and
 * compares the whole message, so a change of wording in the parser has to be made here too.
 */
#include <gtest/gtest.h>

#include "apps/quorvel/CommandLine.h"

using namespace Quorvel::App;

namespace {

// Without a ParseError it returns a marker text, so input accepted by mistake shows up as an
// ordinary message mismatch.
std::string ErrorOf(const std::vector<std::string>& args) {
    const auto result = ParseCommandLine(args);
    const auto* error = std::get_if<ParseError>(&result);
    return error ? error->Message : std::string("<no error>");
}

} // namespace

TEST(CommandLine, ReadsEveryFlagInBothSpellings) {
    const auto result = ParseCommandLine({"--headless", "--frames", "120", "--seconds=2.5", "--fixed-dt", "0.02",
                                          "--seed=7", "--data", "/tmp/q", "--report", "r.json", "--autoplay"});
    ASSERT_TRUE(std::holds_alternative<Options>(result)) << ErrorOf({});
    const Options& o = std::get<Options>(result);
    EXPECT_TRUE(o.Headless);
    EXPECT_EQ(o.Frames, 120);
    EXPECT_DOUBLE_EQ(*o.Seconds, 2.5);
    EXPECT_DOUBLE_EQ(*o.FixedDt, 0.02);
    EXPECT_EQ(o.Seed, 7u);
    EXPECT_EQ(o.DataDir, "/tmp/q");
    EXPECT_EQ(o.Report, "r.json");
    EXPECT_TRUE(o.Autoplay);
    // Autoplay stays false without its flag, so the true above comes from the argument and not
    // from a default.
    EXPECT_FALSE(std::get<Options>(ParseCommandLine({"--headless"})).Autoplay);
}

TEST(CommandLine, BadInputNamesTheFlag) {
    struct Case {
        std::vector<std::string> Args;
        std::string Message;
    };
    // The edges covered: a frame time of 0 or "nan" is refused, 99999999999 is past the 32-bit
    // limit of 4294967295, and "--data=" counts as an empty value, unlike "--frames" with nothing
    // after it.
    const Case cases[] = {
        {{"--fly"}, "unknown option \"--fly\" (see --help)"},
        {{"--frames"}, "--frames: missing value N"},
        {{"--frames", "ten"}, "--frames: expected a whole number of frames (0 or more), got \"ten\""},
        {{"--frames", "-3"}, "--frames: expected a whole number of frames (0 or more), got \"-3\""},
        {{"--seconds", "2s"}, "--seconds: expected a number of seconds (0 or more), got \"2s\""},
        {{"--fixed-dt", "0"}, "--fixed-dt: expected a frame time in seconds, above 0 and at most 1, got \"0\""},
        {{"--fixed-dt", "nan"}, "--fixed-dt: expected a frame time in seconds, above 0 and at most 1, got \"nan\""},
        {{"--seed", "99999999999"}, "--seed: expected a whole number from 0 to 4294967295, got \"99999999999\""},
        {{"--data="}, "--data: expected a folder, got \"\""},
        {{"--headless=yes"}, "--headless: takes no value"},
        {{"--autoplay=1"}, "--autoplay: takes no value"},
    };
    for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.Args), c.Message) << c.Args[0];
}
