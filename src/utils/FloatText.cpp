/*
 * Turns a text of numbers into floats: cut it at white space, read each piece, stop at the first
 * that fails. ParseFloats drives this. SplitAtWhiteSpace yields views into the caller's text, and
 * ParsePiece checks one view against the comma-decimal form, rewrites it in plain form and hands
 * that to FromChars. A failure comes back as a problem text, to which ParseFloats adds the field,
 * the piece number and the piece for Message to join. Nothing is kept between calls.
 */
#include "src/utils/FloatText.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <system_error>

#include "engine/core/Compat.h"

namespace Modules::Utils {
namespace {

// Byte length of the white-space character starting at text[i], 0 when there is none.
std::size_t WhiteSpaceLength(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const std::size_t left = text.size() - i;
    const unsigned char c = byte(i);
    if (c == ' ' || (c >= 0x09 && c <= 0x0D)) {
        return 1;
    }
    // The test of left guards the read of i + 1, so a text that ends in 0xC2 is not read past its
    // end.
    if (c == 0xC2 && left >= 2 && (byte(i + 1) == 0x85 || byte(i + 1) == 0xA0)) {
        return 2; // U+0085 next line, U+00A0 no-break space
    }
    // The remaining forms all take three bytes; leaving here keeps the reads of i + 1 and i + 2
    // inside the text.
    if (left < 3) {
        return 0;
    }
    const unsigned char c1 = byte(i + 1);
    const unsigned char c2 = byte(i + 2);
    if (c == 0xE1 && c1 == 0x9A && c2 == 0x80) {
        return 3; // U+1680 ogham space mark
    }
    if (c == 0xE2 && c1 == 0x80 && (c2 <= 0x8A || c2 == 0xA8 || c2 == 0xA9 || c2 == 0xAF)) {
        return 3; // U+2000..U+200A spaces, U+2028/U+2029 separators, U+202F narrow no-break space
    }
    if (c == 0xE2 && c1 == 0x81 && c2 == 0x9F) {
        return 3; // U+205F medium mathematical space
    }
    if (c == 0xE3 && c1 == 0x80 && c2 == 0x80) {
        return 3; // U+3000 ideographic space
    }
    return 0;
}

// Yields one piece more than there are separators: an empty text gives one empty piece, and two
// spaces between a and b give a, an empty piece and b. The views point into `text`, which must
// outlive them.
std::vector<std::string_view> SplitAtWhiteSpace(std::string_view text) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t length = WhiteSpaceLength(text, i);
        if (length == 0) {
            // Single-byte steps are enough, because UTF-8 continuation bytes (0x80 to 0xBF) match
            // none of the first bytes WhiteSpaceLength tests.
            ++i;
            continue;
        }
        pieces.push_back(text.substr(start, i - start));
        i += length;
        start = i;
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Character number (1-based, counting UTF-8 sequences as one) of the byte at `i`.
std::size_t CharacterNumber(std::string_view piece, std::size_t i) {
    std::size_t number = 1;
    for (std::size_t k = 0; k < i; ++k) {
        // Continuation bytes have the form 10xxxxxx and do not count. After a three-byte
        // character, the byte at index 3 is therefore character 2.
        if ((static_cast<unsigned char>(piece[k]) & 0xC0) != 0x80) {
            ++number;
        }
    }
    return number;
}

std::string Describe(std::string_view piece, std::size_t i) {
    const auto c = static_cast<unsigned char>(piece[i]);
    if (c < 0x20 || c == 0x7F) {
        char code[8];
        std::snprintf(code, sizeof code, "0x%02X", c);
        return std::string("control character ") + code;
    }
    // The first byte gives the length of the UTF-8 sequence; a sequence cut short by the end of
    // the piece is quoted as far as it goes.
    std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    if (length > piece.size() - i) {
        length = piece.size() - i;
    }
    std::string quoted(1, '\'');
    quoted.append(piece.substr(i, length));
    quoted.push_back('\'');
    return quoted;
}

std::string At(std::string_view piece, std::size_t i) {
    return " at character " + std::to_string(CharacterNumber(piece, i));
}

// Decimal exponent of the leading significant digit, saturated; only its sign matters.
std::int64_t Magnitude(const std::string& intDigits, const std::string& fracDigits, std::int64_t exponent) {
    // Leading zeros do not count: "0012" with exponent -3 gives (4 - 2) - 1 - 3 = -2, as 0.012
    // starts in the hundredths.
    const std::size_t firstInt = intDigits.find_first_not_of('0');
    if (firstInt != std::string::npos) {
        return static_cast<std::int64_t>(intDigits.size() - firstInt) - 1 + exponent;
    }
    // Reached when the integer part is empty or all zeros, so the fraction must hold a nonzero
    // digit. "005" with exponent 3 gives 3 - 2 - 1 = 0, as 0.005e3 is 5.
    const std::size_t firstFrac = fracDigits.find_first_not_of('0');
    return exponent - static_cast<std::int64_t>(firstFrac) - 1;
}

// One piece; nullopt with `problem` filled when it is not a number.
std::optional<float> ParsePiece(std::string_view piece, std::string& problem) {
    if (piece.empty()) {
        problem = "the piece is empty (two white-space characters in a row, white space at either end, "
                  "or an empty text)";
        return std::nullopt;
    }
    std::size_t i = 0;
    const bool negative = piece[0] == '-';
    if (piece[0] == '+' || piece[0] == '-') {
        ++i;
    }

    std::string intDigits;
    std::string fracDigits;
    bool seenDecimal = false;
    // Sorts the digits into integer and fraction and drops the separators: "1.000,5" leaves "1000"
    // and "5". Group lengths are not checked, so "1.0.0" reads as 100. The first other character
    // ends the loop and is judged below.
    for (; i < piece.size(); ++i) {
        const char c = piece[i];
        if (IsDigit(c)) {
            (seenDecimal ? fracDigits : intDigits).push_back(c);
        } else if (c == ',') {
            if (seenDecimal) {
                problem = "a second decimal separator ','" + At(piece, i);
                return std::nullopt;
            }
            seenDecimal = true;
        } else if (c == '.') {
            if (seenDecimal) {
                problem = "a digit-group separator '.' after the decimal separator" + At(piece, i);
                return std::nullopt;
            }
            if (intDigits.empty()) {
                problem = "a digit-group separator '.' before any digit" + At(piece, i);
                return std::nullopt;
            }
        } else {
            break;
        }
    }
    // Digits on one side of the comma are enough: ",5" and "5," both pass, while "-" and "," alone
    // do not.
    const bool hasDigits = !intDigits.empty() || !fracDigits.empty();
    const bool atExponent = i < piece.size() && (piece[i] == 'e' || piece[i] == 'E');
    if (i < piece.size() && !atExponent) {
        problem = "unexpected " + Describe(piece, i) + At(piece, i);
        return std::nullopt;
    }
    if (!hasDigits) {
        problem = atExponent ? "no digits before the exponent" + At(piece, i) : std::string("no digits");
        return std::nullopt;
    }

    std::string exponentDigits;
    bool negativeExponent = false;
    std::int64_t exponent = 0;
    if (atExponent) {
        // Keeps the position of the e, so that an exponent without digits is reported there and
        // not at the end of the piece.
        const std::size_t exponentStart = i++;
        if (i < piece.size() && (piece[i] == '+' || piece[i] == '-')) {
            negativeExponent = piece[i] == '-';
            ++i;
        }
        for (; i < piece.size() && IsDigit(piece[i]); ++i) {
            exponentDigits.push_back(piece[i]);
            // Growth stops once the exponent reaches 10^12, which keeps the int64 from overflowing
            // however many digits follow. The capped number serves Magnitude alone; FromChars gets
            // the full digits.
            if (exponent < 1'000'000'000'000) {
                exponent = exponent * 10 + (piece[i] - '0');
            }
        }
        if (exponentDigits.empty()) {
            problem = "an exponent without digits" + At(piece, exponentStart);
            return std::nullopt;
        }
        if (i < piece.size()) {
            problem = "unexpected " + Describe(piece, i) + " after the exponent" + At(piece, i);
            return std::nullopt;
        }
        if (negativeExponent) {
            exponent = -exponent;
        }
    }

    // The same number in the form from_chars reads, which rounds correctly and ignores the locale.
    std::string plain;
    // The 5 covers the characters that may be added: minus, a leading 0, the point, e and the
    // exponent's minus.
    plain.reserve(intDigits.size() + fracDigits.size() + exponentDigits.size() + 5);
    if (negative) {
        plain.push_back('-');
    }
    // A missing integer part becomes 0, so "-,5e1" is passed on as "-0.5e1". A plus sign is left
    // out, since from_chars does not accept one.
    plain += intDigits.empty() ? std::string("0") : intDigits;
    if (!fracDigits.empty()) {
        plain.push_back('.');
        plain += fracDigits;
    }
    if (!exponentDigits.empty()) {
        plain.push_back('e');
        if (negativeExponent) {
            plain.push_back('-');
        }
        plain += exponentDigits;
    }

    float value = 0.0f;
    const auto [end, error] = Engine::Core::FromChars(plain.data(), plain.data() + plain.size(), value);
    // This one error code covers both too large and too small, so the sign of the magnitude
    // decides: 1e50 gives 50 and is refused, -1e-50 gives -50 and becomes -0.
    if (error == std::errc::result_out_of_range) {
        if (Magnitude(intDigits, fracDigits, exponent) >= 0) {
            problem = "the value is beyond the float range (about 3,4e38 either side of zero)";
            return std::nullopt;
        }
        return negative ? -0.0f : 0.0f;
    }
    if (error != std::errc() || end != plain.data() + plain.size()) {
        problem = "it could not be read as a float";
        return std::nullopt;
    }
    return value;
}

} // namespace

std::string NumberFormatError::Message() const {
    std::string message;
    if (!Field.empty()) {
        message += Field + ": ";
    }
    message += "piece " + std::to_string(Position) + " ";
    message += Piece.empty() ? std::string("(empty)") : "\"" + Piece + "\"";
    message += " is not a number: " + Problem + "; expected ";
    message += ExpectedNumberText;
    return message;
}

FloatsParseResult ParseFloats(std::string_view text, std::string_view field) {
    const std::vector<std::string_view> pieces = SplitAtWhiteSpace(text);
    FloatsParseResult result;
    // Sized before any piece is read, so an early return leaves zeros behind the good numbers: "1
    // x 3" gives 1, 0, 0 and an error for piece 2.
    result.Values.assign(pieces.size(), 0.0f);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        std::string problem;
        const std::optional<float> value = ParsePiece(pieces[i], problem);
        if (!value) {
            // The field and the piece are copied into strings, so the error stays valid after the
            // caller's text is gone.
            result.Error = NumberFormatError{std::string(field), i + 1, std::string(pieces[i]), std::move(problem)};
            return result;
        }
        result.Values[i] = *value;
    }
    return result;
}

} // namespace Modules::Utils
