#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/scene/ApplicationSettings.h"
#include "engine/scene/BuildList.h"
#include "engine/scene/DocumentStore.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "src/game/app/AppStartup.h"

using namespace Engine::Scene;
using Modules::Quorvel::App::AppStartup;
using Modules::Quorvel::App::FPSLocker;
using Modules::Quorvel::App::RegisterAppTypes;

namespace {

// Counts how often the play scene came to life.
int playSceneAwakes = 0;
class PlayMarker : public Behaviour {
protected:
    void Awake() override { ++playSceneAwakes; }
};

void Write(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// A start scene with the launcher and a play scene with a marker, in a scratch asset folder.
struct Content {
    std::filesystem::path Root =
        std::filesystem::temp_directory_path() / ("quorvel-appstartup-" + std::to_string(::getpid()));
    Content() {
        std::filesystem::remove_all(Root);
        Write(Root / "manifest.json",
              R"({"type": "Manifest", "buildList": ["start.json", "play.json"], "scenes": {}, "addresses": {}})");
        Write(Root / "start.json",
              R"({"type": "Scene", "objects": [{"name": "App", "components": [
                   {"type": "AppStartup"}, {"type": "FPSLocker", "_targetFPS": 30}]}]})");
        Write(Root / "play.json",
              R"({"type": "Scene", "objects": [{"name": "Marker", "components": [{"type": "PlayMarker"}]}]})");
    }
    ~Content() { std::filesystem::remove_all(Root); }
};

struct Game {
    Content content;
    Runtime rt;
    ApplicationSettings settings;
    DocumentStore store{rt, content.Root};
    BuildList buildList = BuildList::Load(store).Value();
    SceneManager scenes{store, buildList};

    Game() {
        rt.Services().Set<ApplicationSettings>(&settings);
        RegisterAppTypes(rt.Types());
        rt.Types().Register<PlayMarker>("PlayMarker");
        playSceneAwakes = 0;
    }
    ~Game() { rt.Services().Set<ApplicationSettings>(nullptr); }
    std::string Active() const { return scenes.GetActiveScene().Name(); }
};

} // namespace

TEST(AppStartup, LoadsThePlaySceneOnceAfterItsDelay) {
    Game g;
    ASSERT_TRUE(g.scenes.LoadScene(0));
    g.rt.Tick(0.0); // the start scene arrives at the end of this frame
    ASSERT_EQ(g.Active(), "start");
    // 0.85 s of frames: still in the start scene.
    for (int i = 0; i < 85; ++i) g.rt.Tick(0.01);
    EXPECT_EQ(g.Active(), "start");
    for (int i = 0; i < 10; ++i) g.rt.Tick(0.01);
    EXPECT_EQ(g.Active(), "play");
    for (int i = 0; i < 300; ++i) g.rt.Tick(0.01);
    EXPECT_EQ(playSceneAwakes, 1);
}

TEST(AppStartup, ThePlaySceneComesAtZeroPointEightNineSeconds) {
    // Frames of 5 ms: the load must fall between 0.885 and 0.895 s of game time.
    Game g;
    ASSERT_TRUE(g.scenes.LoadScene(0));
    g.rt.Tick(0.0);
    int frames = 0;
    while (g.Active() == "start" && frames < 400) {
        g.rt.Tick(0.005);
        ++frames;
    }
    ASSERT_EQ(g.Active(), "play");
    // The scene requested in frame n arrives at its end; the call itself runs once 0.89 s have passed.
    EXPECT_GE(frames * 0.005, 0.885);
    EXPECT_LE(frames * 0.005, 0.895 + 0.005);
}

TEST(AppStartup, EveryVisitOfTheStartSceneLoadsThePlaySceneAgain) {
    Game g;
    ASSERT_TRUE(g.scenes.LoadScene(0));
    for (int i = 0; i < 100; ++i) g.rt.Tick(0.01);
    ASSERT_EQ(playSceneAwakes, 1);
    ASSERT_TRUE(g.scenes.LoadScene(0)); // as the game's provider does without the app container
    for (int i = 0; i < 100; ++i) g.rt.Tick(0.01);
    EXPECT_EQ(g.Active(), "play");
    EXPECT_EQ(playSceneAwakes, 2);
}

TEST(FPSLocker, TurnsVsyncOffSetsTheRateAndRemovesItself) {
    Game g;
    ASSERT_TRUE(g.scenes.LoadScene(0));
    g.rt.Tick(0.0);
    g.rt.Tick(0.0);
    EXPECT_EQ(g.settings.VSyncCount, 0);
    EXPECT_EQ(g.settings.TargetFrameRate, 30);
    EXPECT_EQ(g.rt.FindObjectOfType<FPSLocker>(), nullptr);
    EXPECT_NE(g.rt.FindObjectOfType<AppStartup>(), nullptr);
}
