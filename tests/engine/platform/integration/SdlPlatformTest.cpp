// The SDL backend on SDL's offscreen driver: a real GLES 3 context with no display.

#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include "engine/platform/SdlPlatform.h"

namespace Engine::Platform {
namespace {

// Returns the creation result unchecked, since a machine without a GLES 3 context is a reason to
// skip and not to fail.
PlatformResult Offscreen(ScreenSize size) {
    return CreatePlatform({.Backend = PlatformBackend::Offscreen, .Size = size});
}

TEST(SdlPlatformTest, OffscreenGivesAGles3ContextAtTheRequestedSize) {
    auto created = Offscreen({1080, 2340});
    if (!created.Platform) GTEST_SKIP() << "no OpenGL ES 3 context: " << created.Error;
    IPlatform& platform = *created.Platform;
    EXPECT_TRUE(platform.HasGraphics());
    EXPECT_FALSE(platform.HasWindow());
    EXPECT_EQ(platform.DrawableSize(), (ScreenSize{1080, 2340}));
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ASSERT_NE(version, nullptr);
    // Finding the text at position 0 means the version string must start with it, not merely
    // contain it.
    EXPECT_EQ(std::string(version).rfind("OpenGL ES 3", 0), 0u) << version;
    // The cast is unchecked and relies on the offscreen backend being an SdlPlatform.
    EXPECT_NE(static_cast<SdlPlatform&>(platform).GraphicsDescription().find("OpenGL ES 3"),
              std::string::npos);
    // Polling with no display and presenting offscreen are harmless.
    platform.PollInput();
    platform.Present();
    EXPECT_FALSE(platform.QuitRequested());
    EXPECT_EQ(platform.PollCount(), 1);
}

TEST(SdlPlatformTest, OneSdlPlatformAtATimeAndANewOneAfterwards) {
    {
        // The inner scope destroys the first platform before another is made. The second attempt,
        // made while the first is alive, must fail with an error and no platform.
        auto first = Offscreen({320, 240});
        if (!first.Platform) GTEST_SKIP() << "no OpenGL ES 3 context: " << first.Error;
        auto second = Offscreen({320, 240});
        EXPECT_FALSE(second.Platform);
        EXPECT_NE(second.Error.find("one exists already"), std::string::npos) << second.Error;
    }
    // Reached only if the first creation worked, because GTEST_SKIP returns from the whole test; a
    // failure here is therefore a real one and is asserted.
    auto again = Offscreen({640, 480});
    ASSERT_TRUE(again.Platform) << again.Error;
    EXPECT_EQ(again.Platform->DrawableSize(), (ScreenSize{640, 480}));
}

TEST(SdlPlatformTest, ScriptedInputWorksOnTheSdlBackendToo) {
    auto parsed = InputScript::Parse(R"([{"frame": 0, "type": "down", "x": 5, "y": 6}])", "s.json");
    ASSERT_TRUE(parsed.Script);
    auto created =
        CreatePlatform({.Backend = PlatformBackend::Offscreen, .Size = {64, 64}, .Script = parsed.Script});
    if (!created.Platform) GTEST_SKIP() << "no OpenGL ES 3 context: " << created.Error;
    // Scripted frames count polls from 0, so the first poll plays the press.
    created.Platform->PollInput();
    EXPECT_TRUE(created.Platform->Input().Pointer.Pressed);
    EXPECT_EQ(created.Platform->Input().Pointer.Position, (Core::Vector2{5, 6}));
}

} // namespace
} // namespace Engine::Platform
