#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/platform/WebInput.h"

namespace Engine::Platform {
namespace {

TEST(WebInput, KeyNamesFollowThePlatformsSpelling) {
    const struct {
        const char* Dom;
        const char* Name;
    } cases[] = {
        {"s", "S"},
        {"S", "S"},
        {" ", "Space"},
        {"Enter", "Return"},
        {"ArrowLeft", "Left"},
        {"ArrowDown", "Down"},
        {"7", "7"},
        {"F1", "F1"},
        {"F12", "F12"},
        // Keys the game has no name for stay with the browser.
        {"Escape", ""},
        {"Shift", ""},
        {"Dead", ""},
        {"", ""},
        {"F", "F"},
        {"Fx", ""},
        {"F123", ""},
        {"\xc3\xa9", ""},
        {"Unidentified", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WebKeyName(c.Dom), c.Name) << "DOM key \"" << c.Dom << "\"";
}

TEST(WebInput, PointerPositionsTurnToDrawablePixelsFromTheBottomLeft) {
    // A phone in portrait: 360 x 780 CSS pixels at a device pixel ratio of 3.
    const ScreenSize css{360, 780};
    const ScreenSize drawable{1080, 2340};
    const struct {
        double X, Y;
        float PixelX, PixelY;
    } cases[] = {
        {0, 0, 0, 2340},
        {360, 780, 1080, 0},
        {180, 390, 540, 1170},
        {10.5, 20, 31.5f, 2280},
    };
    for (const auto& c : cases) {
        const auto p = WebPointerPixels(c.X, c.Y, css, drawable);
        EXPECT_FLOAT_EQ(p.x, c.PixelX) << c.X << "," << c.Y;
        EXPECT_FLOAT_EQ(p.y, c.PixelY) << c.X << "," << c.Y;
    }
    // A canvas not laid out yet (no CSS size) keeps CSS pixels as they are.
    const auto p = WebPointerPixels(5, 5, {0, 0}, {100, 100});
    EXPECT_FLOAT_EQ(p.x, 5.0f);
    EXPECT_FLOAT_EQ(p.y, 95.0f);
}

TEST(WebInput, DrawableSizeScalesByTheRatioWithinBounds) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double W, H, Ratio;
        ScreenSize Expected;
    } cases[] = {
        {360, 780, 3, {1080, 2340}},
        {1280, 720, 1, {1280, 720}},
        {411.43, 914.29, 2.625, {1080, 2400}}, // fractional CSS sizes round to whole pixels
        {360, 780, 0, {360, 780}},             // no usable ratio: 1
        {360, 780, nan, {360, 780}},
        {0.2, 0, 2, {1, 1}}, // at least one pixel a side
        {100000, 100, 2, {MaximumScreenSide, 200}},
        {inf, nan, 1, {1, 1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WebDrawableSize(c.W, c.H, c.Ratio), c.Expected) << c.W << "x" << c.H << " @" << c.Ratio;
}

} // namespace
} // namespace Engine::Platform
