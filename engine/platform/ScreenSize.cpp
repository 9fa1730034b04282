/*
 * Converts screen sizes to and from text; parsing also takes a capital X and leading zeros, so
 * "00720" is 720.
 */
#include "engine/platform/ScreenSize.h"

namespace Engine::Platform {

namespace {
std::optional<int> ParseSide(std::string_view digits) {
    // Five digits are enough for 16384 and cap the value at 99999, so the int cannot overflow.
    if (digits.empty() || digits.size() > 5) return std::nullopt;
    int value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > MaximumScreenSide) return std::nullopt;
    return value;
}
} // namespace

std::optional<ScreenSize> ParseScreenSize(std::string_view text) {
    // Splits at the first x: "1x2x3" leaves "2x3" as the height, which fails on its x.
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) return std::nullopt;
    const auto width = ParseSide(text.substr(0, x));
    const auto height = ParseSide(text.substr(x + 1));
    if (!width || !height) return std::nullopt;
    return ScreenSize{*width, *height};
}

std::string ToString(ScreenSize size) {
    return std::to_string(size.Width) + "x" + std::to_string(size.Height);
}

} // namespace Engine::Platform
