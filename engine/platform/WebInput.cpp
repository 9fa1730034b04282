/*
 * Translates browser input and canvas geometry into the platform's terms: DOM key text to key
 * names, CSS positions to drawable pixels, CSS sizes to drawable sizes. The three functions share
 * no state and ask the page nothing, so callers pass in sizes and the pixel ratio.
 */
#include "engine/platform/WebInput.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

namespace Engine::Platform {

std::string WebKeyName(std::string_view domKey) {
    // Named keys the game or its tools use, in the platform's spelling.
    static constexpr std::pair<std::string_view, std::string_view> named[] = {
        {" ", "Space"},           {"Enter", "Return"},   {"Tab", "Tab"},          {"Backspace", "Backspace"},
        {"Delete", "Delete"},     {"ArrowLeft", "Left"}, {"ArrowRight", "Right"}, {"ArrowUp", "Up"},
        {"ArrowDown", "Down"},    {"Home", "Home"},      {"End", "End"},          {"PageUp", "PageUp"},
        {"PageDown", "PageDown"},
    };
    for (const auto& [dom, name] : named)
        if (domKey == dom) return std::string(name);
    if (domKey.size() == 1) {
        const auto c = static_cast<unsigned char>(domKey[0]);
        // Upper-casing makes "s" and "S" the same key, so Shift or Caps Lock does not change a
        // letter's name.
        if (std::isalpha(c)) return std::string(1, static_cast<char>(std::toupper(c)));
        if (std::isdigit(c) || std::ispunct(c)) return std::string(domKey);
        return {};
    }
    // Function keys keep their names ("F1" ... "F12"); everything else (Escape, Shift, "Dead",
    // characters outside ASCII) means nothing to the game.
    if (domKey.size() <= 3 && domKey[0] == 'F' && std::all_of(domKey.begin() + 1, domKey.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c));
        }))
        return std::string(domKey);
    return {};
}

Core::Vector2 WebPointerPixels(double cssX, double cssY, ScreenSize css, ScreenSize drawable) {
    // A side of 0 falls back to a scale of 1 instead of dividing by zero. With 800x600 CSS pixels
    // over a 1600x1200 drawable both scales are 2, so (100, 50) becomes (200, 1100).
    const double sx = css.Width > 0 ? static_cast<double>(drawable.Width) / css.Width : 1.0;
    const double sy = css.Height > 0 ? static_cast<double>(drawable.Height) / css.Height : 1.0;
    return {static_cast<float>(cssX * sx), static_cast<float>(drawable.Height - cssY * sy)};
}

ScreenSize WebDrawableSize(double cssWidth, double cssHeight, double devicePixelRatio) {
    const double ratio = std::isfinite(devicePixelRatio) && devicePixelRatio > 0.0 ? devicePixelRatio : 1.0;
    const auto side = [ratio](double css) {
        // A side that is infinite or NaN becomes 1. The clamp works on the double because casting
        // one outside int's range is undefined.
        const double pixels = std::isfinite(css) ? std::round(css * ratio) : 1.0;
        return static_cast<int>(std::clamp(pixels, 1.0, static_cast<double>(MaximumScreenSide)));
    };
    return {side(cssWidth), side(cssHeight)};
}

} // namespace Engine::Platform
