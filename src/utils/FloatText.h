#pragma once
// Text form of number tables typed in the editor: numbers separated by single white-space
// characters, ',' as the decimal separator and '.' as a digit-group separator that is ignored in the
// integer part. "1.000,5 -2,5e1" reads as 1000.5 and -25; "0.5" reads as 5, not one half.
//
// Each white-space character separates two pieces, so two in a row, or one at either end, leave an
// empty piece, which is not a number. White space is the ASCII set (tab, line feed, vertical tab,
// form feed, carriage return, space) and the Unicode space and line separators in UTF-8 (no-break
// space, en/em spaces, ideographic space, U+0085, U+2028, U+2029 ...).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Modules::Utils {

// What a piece must look like; the end of every format error message.
inline constexpr std::string_view ExpectedNumberText =
    "a number with ',' as the decimal separator, optional '.' digit groups, sign and exponent "
    "(such as 2,5 or -1.000e3)";

struct NumberFormatError {
    // The text field being converted ("_valuesRange", "_YValuesRange", ...); empty for free text.
    std::string Field;
    // Number of the bad piece, 1-based.
    std::size_t Position = 0;
    // The piece as written; empty for an empty piece.
    std::string Piece;
    // What is wrong with it, e.g. "a second decimal separator ',' at character 4".
    std::string Problem;

    // `_valuesRange: piece 2 "1,2,3" is not a number: a second decimal separator ',' at character
    // 4; expected a number with ',' as the decimal separator, ...`
    [[nodiscard]] std::string Message() const;
};

struct FloatsParseResult {
    // One number per piece, in order. After a format error: the pieces before the bad one, then
    // zeros up to the number of pieces.
    std::vector<float> Values;
    std::optional<NumberFormatError> Error;

    [[nodiscard]] bool Ok() const { return !Error.has_value(); }
};

// Converts the whole text; stops at the first piece that is not a number. `field` only names the
// text in the error. Values beyond the float range are errors; values too small for a float read as
// zero of the same sign. "NaN" and "Infinity" are not numbers here.
[[nodiscard]] FloatsParseResult ParseFloats(std::string_view text, std::string_view field = {});

} // namespace Modules::Utils
