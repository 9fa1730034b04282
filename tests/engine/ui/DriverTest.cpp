// The test hook presses elements by name through the finger's path.

#include "UiTestSupport.h"
#include "engine/core/Log.h"

namespace UiTest {
namespace {

TEST(UiTestDriver, TapPressesByNameThroughTheSameEventPath) {
    UiWorld w({1080, 1920});
    auto& canvas = w.AddCanvas("Canvas");
    int clicks = 0;
    w.AddButton("PlayButton", canvas, clicks, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 200}, {300, 120}});
    ASSERT_TRUE(w.driver.Tap("PlayButton"));
    EXPECT_EQ(w.ui.ScriptedFrames(), 2u);
    w.Tick();
    EXPECT_TRUE(w.ui.Pointer().Pressed);
    EXPECT_EQ(clicks, 0);
    w.Tick();
    EXPECT_EQ(clicks, 1);
    // What a finger would hit is what the tap hits: a panel on top takes it.
    Journal journal;
    auto& cover = w.AddImage("Cover", canvas, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    cover.GetGameObject().AddComponent<PointerRecorder>(journal);
    ASSERT_TRUE(w.driver.Tap("PlayButton"));
    w.Tick(2);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(journal, (Journal{"Cover:down", "Cover:up", "Cover:click"}));
    // After the script the platform's pointer is read again.
    w.ui.SetPointerSource([] { return Engine::Ui::PointerState{false, true, false, {5, 5}}; });
    w.Tick();
    EXPECT_TRUE(w.ui.Pointer().Held);
    EXPECT_EQ(w.ui.Pointer().Position, Vector2(5, 5));
}

TEST(UiTestDriver, TapRefusesWhatAFingerCouldNotPress) {
    UiWorld w({1080, 1920});
    auto& canvas = w.AddCanvas("Canvas");
    int clicks = 0;
    auto& hidden = w.AddButton("HiddenButton", canvas, clicks);
    hidden.GetGameObject().SetActive(false);
    w.AddButton("OffScreenButton", canvas, clicks, {{0, 0}, {0, 0}, {0.5f, 0.5f}, {-500, 0}, {100, 100}});
    Engine::Core::ScopedLogCapture log;
    EXPECT_FALSE(w.driver.Tap("NoSuchButton"));
    EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Error, "'NoSuchButton'"));
    EXPECT_FALSE(w.driver.Tap("HiddenButton"));
    EXPECT_FALSE(w.driver.Tap("OffScreenButton"));
    EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Error, "off the screen"));
    EXPECT_EQ(w.ui.ScriptedFrames(), 0u);
}

} // namespace
} // namespace UiTest
