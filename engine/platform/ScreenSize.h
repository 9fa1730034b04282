#pragma once
// Screen sizes and their text form "WxH" (the --screen flag).

#include <optional>
#include <string>
#include <string_view>

namespace Engine::Platform {

struct ScreenSize {
    int Width = 1280;
    int Height = 720;
    bool operator==(const ScreenSize&) const = default;
};

// Largest side accepted from text; GL implementations cap render targets well below this.
inline constexpr int MaximumScreenSide = 16384;

// "1280x720" (also "1280X720"): both sides whole numbers in 1 ... MaximumScreenSide. Anything else
// (signs, spaces, a missing side, overflow) gives nullopt.
std::optional<ScreenSize> ParseScreenSize(std::string_view text);
std::string ToString(ScreenSize size);

} // namespace Engine::Platform
