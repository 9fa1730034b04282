/*
 * Checks the conversion of a text of white-space separated numbers into floats, where ',' is the
 * decimal separator and '.' only groups digits. One table of texts must convert, with values and
 * signs compared one by one. A second table must fail, with the reported field, piece position,
 * piece and problem compared. The last two tests pin what the result still holds after a failure
 * and how the error words its message. No state is shared between the tests.
 */
#include "src/utils/FloatText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace Modules::Utils {
namespace {

TEST(FloatTextTest, ReadsCommaDecimalsAndIgnoresDigitGroups) {
    struct Case {
        const char* Text;
        std::vector<float> Expected;
    };
    const Case cases[] = {
        {"0,5 7", {0.5f, 7.0f}},
        {"0.5", {5.0f}}, // '.' groups digits, it is no decimal point
        {"1.000,25", {1000.25f}},
        {"1.000.000", {1000000.0f}},
        {"1..2.", {12.0f}},
        {"2,5", {2.5f}},
        {",5 5,", {0.5f, 5.0f}},
        {"-2,5e1 +3 1E-2 4e+1 -,5", {-25.0f, 3.0f, 0.01f, 40.0f, -0.5f}},
        {"1,e2", {100.0f}},
        {"0,1", {0.1f}}, // correctly rounded, the same float as the literal
        {"3,4028234e38", {3.4028234e38f}},
        {"1e-50 -1e-50", {0.0f, -0.0f}}, // below the float range: zero
        {"1\t2\n3\r4\v5\f6", {1, 2, 3, 4, 5, 6}},
        {"1\xC2\xA0" "2\xE2\x80\x83" "3\xE3\x80\x80" "4", {1, 2, 3, 4}}, // no-break, em, ideographic spaces
        {"007 -0", {7.0f, -0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        const FloatsParseResult result = ParseFloats(c.Text);
        // The streamed message is evaluated only when the assertion fails, so Error is
        // dereferenced only when it holds an error.
        ASSERT_TRUE(result.Ok()) << result.Error->Message();
        // Must stop the test on a mismatch, because the loop below indexes Values by the expected
        // count.
        ASSERT_EQ(result.Values.size(), c.Expected.size());
        for (std::size_t i = 0; i < c.Expected.size(); ++i) {
            // Exact comparison on purpose: "0,1" has to give the very float of the literal 0.1f,
            // not a neighbour of it.
            EXPECT_EQ(result.Values[i], c.Expected[i]) << "value " << i;
            // 0.0f and -0.0f compare equal, so the sign needs its own check: "-0" and "-1e-50"
            // must both keep their minus.
            EXPECT_EQ(std::signbit(result.Values[i]), std::signbit(c.Expected[i])) << "sign of value " << i;
        }
    }
}

TEST(FloatTextTest, NamesTheFirstBadPieceAndWhatIsWrong) {
    struct Case {
        // A std::string and not a const char*, because the last case holds a NUL that would end a
        // C string after "1".
        std::string Text;
        // Counts pieces from 1, while the character number inside Problem counts within the piece:
        // "1 abc 3" fails in piece 2 at character 1.
        std::size_t Position;
        std::string Piece;
        std::string Problem; // a substring of the reported problem
    };
    // Each single white-space character ends a piece, so a trailing one opens an empty piece: "1 2
    // " fails at position 3. A multi-byte character is reported whole, with both its bytes.
    // Literals such as "\xA9" "5x" are split because the hex escape would otherwise take in the 5.
    const Case cases[] = {
        {"", 1, "", "empty"},
        {"1  2", 2, "", "two white-space characters in a row"},
        {" 1", 1, "", "empty"},
        {"1 2 ", 3, "", "empty"},
        {"1 abc 3", 2, "abc", "unexpected 'a' at character 1"},
        {"1,2,3", 1, "1,2,3", "a second decimal separator ',' at character 4"},
        {"1,5.0", 1, "1,5.0", "'.' after the decimal separator at character 4"},
        {".5", 1, ".5", "'.' before any digit at character 1"},
        {"-", 1, "-", "no digits"},
        {",", 1, ",", "no digits"},
        {"+-1", 1, "+-1", "unexpected '-' at character 2"},
        {"e5", 1, "e5", "no digits before the exponent"},
        {"1e", 1, "1e", "an exponent without digits at character 2"},
        {"2 1e+", 2, "1e+", "an exponent without digits"},
        {"1e5x", 1, "1e5x", "unexpected 'x' after the exponent at character 4"},
        {"1e3,5", 1, "1e3,5", "unexpected ',' after the exponent"},
        {"0x10", 1, "0x10", "unexpected 'x'"},
        {"NaN", 1, "NaN", "unexpected 'N'"},
        {"Infinity", 1, "Infinity", "unexpected 'I'"},
        {"1e39", 1, "1e39", "beyond the float range"},
        {"-1.000e999999999999", 1, "-1.000e999999999999", "beyond the float range"},
        {"1 2\xC2\xB0", 2, "2\xC2\xB0", "unexpected '\xC2\xB0' at character 2"},
        {"\xC3\xA9" "5x", 1, "\xC3\xA9" "5x", "unexpected '\xC3\xA9' at character 1"},
        {std::string("1\0", 2), 1, std::string("1\0", 2), "control character 0x00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("text \"" + c.Text + "\"");
        const FloatsParseResult result = ParseFloats(c.Text, "_valuesRange");
        // Guards the dereference of Error on the next line.
        ASSERT_FALSE(result.Ok());
        const NumberFormatError& error = *result.Error;
        EXPECT_EQ(error.Field, "_valuesRange");
        EXPECT_EQ(error.Position, c.Position);
        EXPECT_EQ(error.Piece, c.Piece);
        EXPECT_NE(error.Problem.find(c.Problem), std::string::npos) << error.Problem;
    }
}

TEST(FloatTextTest, FailedConversionKeepsEarlierPiecesAndZerosTheRest) {
    const FloatsParseResult result = ParseFloats("4 5,5 x 6 7");
    ASSERT_FALSE(result.Ok());
    EXPECT_EQ(result.Error->Position, 3u);
    // Five pieces give five values. "6" and "7" are well formed, yet stay zero because they follow
    // the bad piece 3.
    EXPECT_EQ(result.Values, (std::vector<float>{4.0f, 5.5f, 0.0f, 0.0f, 0.0f}));
}

TEST(FloatTextTest, MessageSaysWhereWhatAndWhatWasExpected) {
    const FloatsParseResult result = ParseFloats("1 2,5,0", "_YValuesRange");
    ASSERT_FALSE(result.Ok());
    EXPECT_EQ(result.Error->Message(),
              "_YValuesRange: piece 2 \"2,5,0\" is not a number: a second decimal separator ',' at character 4; "
              "expected " + std::string(ExpectedNumberText));
    // Without a field name the message starts directly with the piece.
    const FloatsParseResult empty = ParseFloats("3  4");
    ASSERT_FALSE(empty.Ok());
    // Searching backwards from position 0 can match only at the start, so this is a starts-with
    // test.
    EXPECT_EQ(empty.Error->Message().rfind("piece 2 (empty) is not a number: the piece is empty", 0), 0u)
        << empty.Error->Message();
}

} // namespace
} // namespace Modules::Utils
