#pragma once
// The browser backend's translation rules, kept apart from WebPlatform (which needs a page) so
// that they are testable in any build.

#include <string>
#include <string_view>

#include "engine/core/Vector2.h"
#include "engine/platform/ScreenSize.h"

namespace Engine::Platform {

// A DOM KeyboardEvent.key as the platform names keys ("S", "Space", "Left"), or empty for keys
// the game has no name for. Escape is not delivered: a page cannot close its tab, and browsers
// use the key to leave full screen.
std::string WebKeyName(std::string_view domKey);

// A position in CSS pixels from the canvas' top-left to drawable pixels from its bottom-left.
Core::Vector2 WebPointerPixels(double cssX, double cssY, ScreenSize css, ScreenSize drawable);

// The drawable size of a canvas of `cssWidth` x `cssHeight` CSS pixels at a device pixel ratio,
// each side at least 1 and at most MaximumScreenSide.
ScreenSize WebDrawableSize(double cssWidth, double cssHeight, double devicePixelRatio);

} // namespace Engine::Platform
