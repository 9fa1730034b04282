/*
 * Drives the headless platform with JSON input scripts and checks what comes out the other end. A
 * script's frame number is the number of the poll that plays it, counted from 0. Where a
 * PlatformService joins the platform to a Runtime, Tick polls the input before behaviours update,
 * and a probe notes the pointer flags it sees. The pause and quit tests have no runtime: they call
 * PollInput, NextFrame and WaitWhilePaused by hand and count runs of the flush hook. The last
 * tests cover the service's registration and how it sizes the camera's screen.
 */
#include <gtest/gtest.h>

#include "engine/camera/Screen.h"
#include "engine/core/Log.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/platform/PlatformService.h"
#include "engine/scene/Runtime.h"

namespace Engine::Platform {
namespace {

InputScript Script(const char* json) {
    auto parsed = InputScript::Parse(json, "test.json");
    // EXPECT and not ASSERT, because a fatal assertion needs a function returning void. A script
    // that fails to parse marks the test failed and goes on as an empty one.
    EXPECT_TRUE(parsed.Script) << parsed.Error;
    return parsed.Script ? *parsed.Script : InputScript{};
}

TEST(HeadlessPlatformTest, ReportsTheConfiguredSizeAndNoGraphics) {
    auto created = CreatePlatform({.Backend = PlatformBackend::Headless, .Size = {1080, 2340}});
    ASSERT_TRUE(created.Platform) << created.Error;
    EXPECT_FALSE(created.Platform->HasGraphics());
    EXPECT_FALSE(created.Platform->HasWindow());
    EXPECT_EQ(created.Platform->DrawableSize(), (ScreenSize{1080, 2340}));
    EXPECT_EQ(created.Platform->Backend(), PlatformBackend::Headless);
}

TEST(HeadlessPlatformTest, RefusesSizesOutOfRange) {
    // In the second and third sizes just one side is out of range, so a single bad side is enough
    // to refuse the whole size.
    for (ScreenSize size :
         {ScreenSize{0, 720}, ScreenSize{1280, -1}, ScreenSize{MaximumScreenSide + 1, 10}}) {
        auto created = CreatePlatform({.Backend = PlatformBackend::Headless, .Size = size});
        EXPECT_FALSE(created.Platform);
        EXPECT_NE(created.Error.find("out of range"), std::string::npos) << created.Error;
    }
}

// What a behaviour sees of the pointer in Update, frame by frame.
class PointerProbe final : public Scene::Behaviour {
public:
    // One entry for each Update, three characters for pressed, held and released: "PH-" is the
    // frame of a press, "--R" that of a release.
    std::vector<std::string> Seen;

protected:
    void Update() override {
        // Looked up through the runtime's services and used without a null check, so a
        // PlatformService must exist before the first Tick.
        const auto& p = GetRuntime().Services().Get<IPlatform>()->Input().Pointer;
        Seen.push_back(std::string(p.Pressed ? "P" : "-") + (p.Held ? "H" : "-") + (p.Released ? "R" : "-"));
    }
};

TEST(HeadlessPlatformTest, ScriptedInputReachesBehavioursThroughTheFrame) {
    HeadlessPlatform platform({.Backend = PlatformBackend::Headless,
                               .Script = Script(R"([{"frame": 1, "type": "down", "x": 10, "y": 20},
                                                    {"frame": 3, "type": "up"}])")});
    Scene::Runtime runtime;
    PlatformService service(platform, runtime);
    auto& probe = runtime.CreateObject("probe").AddComponent<PointerProbe>();
    for (int i = 0; i < 5; ++i)
        runtime.Tick(1.0 / 60.0);
    // The press of frame 1 shows in the second entry, so the poll comes before Update within the
    // same tick. Pressed lasts one frame, Held goes on until the release at frame 3, and Released
    // lasts one frame too.
    EXPECT_EQ(probe.Seen, (std::vector<std::string>{"---", "PH-", "-H-", "--R", "---"}));
    // The "up" event carries no position, and the pointer keeps that of the press.
    EXPECT_EQ(platform.Input().Pointer.Position, (Core::Vector2{10, 20}));
    EXPECT_EQ(platform.PollCount(), 5);
}

// Presses at poll 2 and releases at poll 4, wherever it is; records the polls it was asked at.
class TapSource final : public InputSource {
public:
    std::vector<std::int64_t> Polls;

    void Poll(std::int64_t poll, InputSink& sink) override {
        Polls.push_back(poll);
        // FingerId keeps its default, which is what makes this the same finger as the script's.
        InputEvent event;
        event.Position = {300, 40};
        if (poll == 2) {
            event.Kind = InputEventKind::TouchDown;
            sink.Apply(event);
        } else if (poll == 4) {
            event.Kind = InputEventKind::TouchUp;
            sink.Apply(event);
        }
    }
};

TEST(HeadlessPlatformTest, ALiveSourceFeedsThePointerEveryPollAfterTheScript) {
    // The script and the source both press at poll 2 with the same finger: one press. The
    // source's release at poll 4 lifts it, at the source's position.
    HeadlessPlatform platform({.Backend = PlatformBackend::Headless,
                               .Script = Script(R"([{"frame": 2, "type": "down", "x": 10, "y": 20}])")});
    TapSource source;
    // The platform is handed a plain pointer to a local, so the source has to stay alive until it
    // is detached below.
    platform.SetInputSource(&source);
    Scene::Runtime runtime;
    PlatformService service(platform, runtime);
    auto& probe = runtime.CreateObject("probe").AddComponent<PointerProbe>();
    for (int i = 0; i < 6; ++i)
        runtime.Tick(1.0 / 60.0);
    // A second press from the source would disturb the entry of poll 2; it stays "PH-". The script
    // has no release, so the "--R" at poll 4 can come only from the source.
    EXPECT_EQ(probe.Seen, (std::vector<std::string>{"---", "---", "PH-", "-H-", "--R", "---"}));
    EXPECT_EQ(source.Polls, (std::vector<std::int64_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(platform.Input().Pointer.Position, (Core::Vector2{300, 40}));

    // Detaching takes effect from the next poll: after one more tick the source has still been
    // asked just six times.
    platform.SetInputSource(nullptr);
    runtime.Tick(1.0 / 60.0);
    EXPECT_EQ(source.Polls.size(), 6u);
}

TEST(HeadlessPlatformTest, FocusLossPausesFlushesOnceAndResumesWithoutATimeJump) {
    HeadlessPlatform platform({.Backend = PlatformBackend::Headless,
                               .TargetFrameRate = 0,
                               .Script = Script(R"([{"frame": 0, "type": "down", "x": 1, "y": 1},
                                                    {"frame": 1, "type": "focus-lost"},
                                                    {"frame": 1, "type": "background"},
                                                    {"frame": 4, "type": "focus-gained"},
                                                    {"frame": 6, "type": "foreground"},
                                                    {"frame": 6, "type": "down", "x": 2, "y": 2}])")});
    int flushes = 0;
    // The hook captures a local counter by reference. It should run once for the whole pause,
    // though two events, focus loss and background, each call for one.
    platform.SetFlushHook([&] { ++flushes; });
    platform.PollInput(); // frame 0
    EXPECT_FALSE(platform.Paused());
    EXPECT_EQ(platform.NextFrame(), 0.0); // the first frame
    platform.PollInput();                 // frame 1: focus lost (and background): one flush
    EXPECT_TRUE(platform.Paused());
    // Losing focus lets go of the pointer held since frame 0, with no "up" in the script.
    EXPECT_TRUE(platform.Input().Pointer.Released);
    EXPECT_EQ(flushes, 1);
    // Two conditions hold the pause and both must clear: focus returns at frame 4, but the wait
    // goes on until "foreground" at frame 6.
    platform.WaitWhilePaused(); // plays frames 2 ... 6 (focus back at 4, still in background until 6)
    EXPECT_FALSE(platform.Paused());
    // Frames 0 and 1 were polled by hand and 2 to 6 inside the wait, which makes seven.
    EXPECT_EQ(platform.PollCount(), 7);
    EXPECT_EQ(flushes, 1);
    EXPECT_EQ(platform.NextFrame(), 0.0); // resynchronised: no jump over the pause
    platform.PollInput();                 // the press made while resuming belongs to this frame
    // The press was played at frame 6, inside the wait. It must survive into the next poll, or a
    // tap made while resuming would be lost.
    EXPECT_TRUE(platform.Input().Pointer.Pressed);
}

TEST(HeadlessPlatformTest, APauseNothingCanEndResumesWithAWarning) {
    HeadlessPlatform platform(
        {.Backend = PlatformBackend::Headless, .Script = Script(R"([{"frame": 0, "type": "background"}])")});
    // The script ends in the background with no event to bring it back, so a wait for one would
    // never finish.
    platform.PollInput();
    ASSERT_TRUE(platform.Paused());
    // Must exist before the wait, since the warning is logged during it.
    Core::ScopedLogCapture log;
    platform.WaitWhilePaused();
    EXPECT_FALSE(platform.Paused());
    EXPECT_TRUE(log.Contains(Core::LogLevel::Warning, "paused with no input left"));
}

TEST(HeadlessPlatformTest, QuitFromTheScriptOrACallFlushesOnce) {
    HeadlessPlatform platform({.Backend = PlatformBackend::Headless,
                               .Script = Script(R"([{"frame": 1, "type": "key", "key": "Escape"}])")});
    int flushes = 0;
    platform.SetFlushHook([&] { ++flushes; });
    platform.PollInput();
    EXPECT_FALSE(platform.QuitRequested());
    platform.PollInput();
    EXPECT_TRUE(platform.QuitRequested());
    // Quit was already requested by Escape at the second poll; asking again must not run the hook
    // a second time.
    platform.RequestQuit();
    EXPECT_EQ(flushes, 1);
}

TEST(HeadlessPlatformTest, TheServiceRegistersAndUnregistersThePlatform) {
    HeadlessPlatform platform;
    Scene::Runtime runtime;
    {
        // The service ends with the inner scope while platform and runtime live on, so the checks
        // after it see what its destructor leaves behind: no registered platform, and a runtime
        // that can still tick.
        PlatformService service(platform, runtime);
        EXPECT_EQ(runtime.Services().Get<IPlatform>(), &platform);
    }
    EXPECT_EQ(runtime.Services().Get<IPlatform>(), nullptr);
    runtime.Tick(0.01); // no dangling frame service
}

TEST(HeadlessPlatformTest, TheServiceKeepsTheCameraScreenAtTheDrawableSize) {
    HeadlessPlatform platform({.Backend = PlatformBackend::Headless, .Size = {1080, 2340}});
    {
        Scene::Runtime runtime;
        PlatformService service(platform, runtime);
        // No screen was made here by hand, so the service must have supplied this one, already at
        // the drawable size with no tick needed.
        const Camera::Screen* screen = Camera::Screen::Find(runtime);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->Width(), 1080);
        EXPECT_EQ(screen->Height(), 2340);
    }
    // A screen the runtime already has is kept and brought to the drawable size at the next poll.
    Scene::Runtime runtime;
    // Declared after the runtime and before the service, so destruction runs service, screen,
    // runtime, and neither of the first two outlives what it refers to.
    Camera::Screen own(runtime, 640, 480);
    PlatformService service(platform, runtime);
    EXPECT_EQ(Camera::Screen::Find(runtime), &own);
    runtime.Tick(0.01);
    EXPECT_EQ(own.Width(), 1080);
    EXPECT_EQ(own.Height(), 2340);
}

} // namespace
} // namespace Engine::Platform
