// Scene management: build-list loads between frames with survivors, additive loads and unloads over
// frames, the active scene, names that resolve only through the catalogue.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "tests/engine/scene/DocumentTestSupport.h"

using namespace DocTest;

namespace {

constexpr double Frame = 1.0 / 60.0;

// Builds a scene document whose objects are named o0, o1 and so on, each with a Marker whose Value
// is its index, so a test can check the order after loading. A count of 0 gives an empty object
// list.
std::string ManyObjects(int count) {
    std::string text = R"({"type": "Scene", "objects": [)";
    for (int i = 0; i < count; ++i) {
        text += (i > 0 ? ", " : "") + std::string(R"({"name": "o)") + std::to_string(i) +
                R"(", "components": [{"type": "Marker", "Value": )" + std::to_string(i) + "}]}";
    }
    return text + "]}";
}

// Gives each test a small set of scene documents and a SceneManager built from their manifest.
class SceneManagerTest : public DocumentFixture {
protected:
    void SetUp() override {
        // Positions in buildList are the build indices: 0 is start, 1 is play. The keys under
        // scenes are the names a load by name accepts, whatever the file is called.
        Write("manifest.json", R"({"type": "Manifest",
            "buildList": ["scenes/start.json", "scenes/play.json"],
            "scenes": {"Level1": "levels/level1.json", "Big": "levels/big.json", "Broken": "levels/broken.json"}})");
        // Only App carries Survivor, so replacing this scene must keep App and destroy Menu.
        Write("scenes/start.json", R"({"type": "Scene", "objects": [
            {"name": "App", "components": [{"type": "Survivor"}, {"type": "Journal"}]},
            {"name": "Menu", "components": [{"type": "Journal"}]}]})");
        // Journal's Awake counts the Markers it can find: all of the scene's, though "First" wakes first.
        Write("scenes/play.json", R"({"type": "Scene", "objects": [
            {"name": "First", "components": [{"type": "Journal"}]},
            {"name": "Second", "components": [{"type": "Marker"}, {"type": "Journal"}]},
            {"name": "Third", "components": [{"type": "Marker"}]},
            {"name": "Hidden", "active": false, "components": [{"type": "Journal"}]}]})");
        Write("levels/level1.json", R"({"type": "Scene", "objects": [
            {"name": "L1", "components": [{"type": "Journal"}, {"type": "Marker"}]}]})");
        Write("levels/big.json", ManyObjects(600));
        // Well-formed JSON with one bad value, so the load fails on the content of the document
        // and not on its syntax.
        Write("levels/broken.json", R"({"type": "Scene", "objects": [{"name": "x", "layer": -1}]})");
        auto list = BuildList::Load(*Store);
        // After a fatal failure in SetUp, GoogleTest skips the test body, so no test runs with
        // Scenes still null.
        ASSERT_TRUE(list.Ok()) << ProblemText(list.Problems());
        Scenes = std::make_unique<SceneManager>(*Store, std::move(list).Value());
    }
    void TearDown() override { Scenes.reset(); }

    // Returns the lines written so far and empties the journal, so each expectation covers only
    // what happened since the previous call.
    std::vector<std::string> TakeLines() {
        std::vector<std::string> lines = Lines();
        Lines().clear();
        return lines;
    }

    // Held by pointer so that a test can destroy the manager while the runtime goes on.
    std::unique_ptr<SceneManager> Scenes;
};

} // namespace

TEST_F(SceneManagerTest, RegistersItselfAsAService) {
    EXPECT_EQ(Rt.Services().Get<SceneManager>(), Scenes.get());
    // Destroying the manager must also remove its registration, or the lookup below would return a
    // dangling pointer.
    Scenes.reset();
    EXPECT_EQ(Rt.Services().Get<SceneManager>(), nullptr);
}

TEST_F(SceneManagerTest, LoadByIndexHappensBetweenFramesAndWakesTheSceneTogether) {
    // True means only that the request was accepted. The scene changes during the next Tick.
    ASSERT_TRUE(Scenes->LoadScene(0));
    EXPECT_EQ(Scenes->GetActiveScene().Name(), "Main"); // nothing before the end of the frame
    Rt.Tick(Frame);
    EXPECT_EQ(Scenes->GetActiveScene().Name(), "start");
    EXPECT_EQ(Scenes->SceneCount(), 1u);
    EXPECT_EQ(TakeLines(), (std::vector<std::string>{"App:Awake seen=0", "App:OnEnable", "Menu:Awake seen=0",
                                                     "Menu:OnEnable"}));
    // The scene woke at the end of the previous frame, so its Start and first Update belong to
    // this one.
    Rt.Tick(Frame);
    EXPECT_EQ(TakeLines(), (std::vector<std::string>{"App:Start", "Menu:Start", "App:Update", "Menu:Update"}));

    ASSERT_TRUE(Scenes->LoadScene(1));
    // The count of 2 comes from the Markers on Second and Third. App writes no OnDestroy, and
    // Hidden, inactive in its document, does not wake.
    Rt.Tick(Frame);
    // The start scene went (its survivor stayed), then the play scene woke as one batch.
    EXPECT_EQ(TakeLines(), (std::vector<std::string>{"Menu:OnDestroy", "First:Awake seen=2", "First:OnEnable",
                                                     "Second:Awake seen=2", "Second:OnEnable"}));
    ASSERT_EQ(Scenes->SceneCount(), 1u);
    Scene play = Scenes->GetSceneAt(0);
    EXPECT_EQ(play.Name(), "play");
    EXPECT_EQ(Scenes->GetActiveScene(), play);
    // Hidden counts as a root although it is inactive. App does not count, since it now belongs to
    // the persistent scene.
    ASSERT_EQ(play.RootCount(), 4u);
    EXPECT_EQ(play.RootGameObjects()[0]->Name(), "First");
    EXPECT_FALSE(play.RootGameObjects()[3]->ActiveInHierarchy());
    GameObject* app = Rt.Find("App");
    ASSERT_NE(app, nullptr);
    EXPECT_TRUE(app->GetScene().IsPersistent());
    EXPECT_EQ(Rt.Find("Menu"), nullptr);

    // Objects created at run time go into the active scene.
    EXPECT_EQ(Rt.CreateObject("Spawned").GetScene(), play);
}

TEST_F(SceneManagerTest, AdditiveLoadAdvancesOverFramesAndKeepsTheActiveScene) {
    Scenes->LoadScene(1);
    Rt.Tick(Frame);
    const Scene play = Scenes->GetActiveScene();
    Lines().clear();

    AsyncOperation op = Scenes->LoadSceneAsync("Big", LoadSceneMode::Additive);
    ASSERT_TRUE(op.IsValid());
    // The first sample is taken before any frame, so the list ends with one entry more than the
    // frames run.
    std::vector<float> progress{op.Progress()};
    int frames = 0;
    // The limit of 20 keeps a stuck load from hanging the test; the check after the loop then
    // reports it.
    while (!op.IsDone() && frames < 20) {
        Rt.Tick(Frame);
        progress.push_back(op.Progress());
        ++frames;
        if (!op.IsDone()) {
            EXPECT_EQ(Scenes->SceneCount(), 1u) << "the scene appears only once it is complete";
        }
    }
    ASSERT_TRUE(op.IsDone());
    EXPECT_FALSE(op.Failed()) << op.Error();
    // 600 objects at 256 a frame: parse, three frames of objects, then fields and activation.
    EXPECT_EQ(frames, 5);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    // No two neighbours are equal; together with the sorted check this means that progress
    // strictly rises.
    EXPECT_EQ(std::adjacent_find(progress.begin(), progress.end()), progress.end()) << "it moves every frame";
    EXPECT_EQ(progress.front(), 0.0f);
    EXPECT_EQ(progress.back(), 1.0f);

    ASSERT_EQ(Scenes->SceneCount(), 2u);
    EXPECT_EQ(Scenes->GetSceneAt(1), op.GetScene()); // the most recently loaded is last
    EXPECT_EQ(Scenes->GetSceneByName("Big"), op.GetScene());
    EXPECT_EQ(op.GetScene().RootCount(), 600u);
    // Roots keep the document's order, so the last of the 600 is the object written with Value
    // 599.
    EXPECT_EQ(op.GetScene().RootGameObjects()[599]->GetComponent<Marker>()->Value, 599);
    EXPECT_EQ(Scenes->GetActiveScene(), play);
}

TEST_F(SceneManagerTest, UnloadRemovesTheSceneAtTheEndOfTheFrame) {
    Scenes->LoadScene(1);
    Rt.Tick(Frame);
    AsyncOperation load = Scenes->LoadSceneAsync("Level1", LoadSceneMode::Additive);
    while (!load.IsDone()) {
        Rt.Tick(Frame);
    }
    // Level1 is made active first, so that unloading it also tests the fallback to the remaining
    // scene.
    ASSERT_TRUE(Scenes->SetActiveScene(load.GetScene()));
    EXPECT_EQ(Scenes->GetActiveScene().Name(), "Level1");
    Lines().clear();

    AsyncOperation unload = Scenes->UnloadSceneAsync("Level1");
    EXPECT_FALSE(unload.IsDone());
    EXPECT_EQ(unload.Progress(), 0.0f);
    Rt.Tick(Frame);
    EXPECT_TRUE(unload.IsDone());
    EXPECT_FALSE(unload.Failed());
    EXPECT_EQ(unload.Progress(), 1.0f);
    // It still ran this frame; it went at the end of it.
    EXPECT_EQ(TakeLines(), (std::vector<std::string>{"L1:Start", "L1:Update", "L1:OnDestroy"}));
    EXPECT_EQ(Scenes->SceneCount(), 1u);
    // The finished operation still hands out its scene handle, which now reports that the scene is
    // gone.
    EXPECT_FALSE(load.GetScene().IsLoaded());
    EXPECT_EQ(Scenes->GetActiveScene().Name(), "play");

    // Unloading what is not loaded, or the only scene, fails without harm.
    Engine::Core::ScopedLogCapture log;
    // Both requests return an operation even though they cannot succeed; the failure is read from
    // it after the next frame.
    AsyncOperation again = Scenes->UnloadSceneAsync("Level1");
    AsyncOperation last = Scenes->UnloadSceneAsync("play");
    Rt.Tick(Frame);
    EXPECT_TRUE(again.Failed());
    EXPECT_TRUE(last.Failed());
    EXPECT_EQ(Scenes->SceneCount(), 1u);
}

TEST_F(SceneManagerTest, ABrokenSceneLoadsNothingAndTheGameGoesOn) {
    Scenes->LoadScene(1);
    Rt.Tick(Frame);
    const Scene play = Scenes->GetActiveScene();
    Engine::Core::ScopedLogCapture log;

    // Single mode would replace play. The new document has to prove good before the current scene
    // is given up, so play must survive this failure.
    AsyncOperation op = Scenes->LoadSceneAsync("Broken", LoadSceneMode::Single);
    for (int i = 0; i < 5 && !op.IsDone(); ++i) {
        Rt.Tick(Frame);
    }
    ASSERT_TRUE(op.IsDone());
    EXPECT_TRUE(op.Failed());
    // The message gives the file, the path to the value inside the document and the allowed range.
    EXPECT_EQ(op.Error(), Store->DisplayPath("levels/broken.json") + ": /objects/0/layer: layer -1 is outside 0..31");
    EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Error, "/objects/0/layer: layer -1 is outside 0..31"));
    EXPECT_FALSE(op.GetScene().IsValid());
    EXPECT_EQ(Scenes->SceneCount(), 1u);
    EXPECT_EQ(Scenes->GetActiveScene(), play);
    EXPECT_TRUE(play.IsLoaded());

    // The same for a replacing load by index: the current scene stays.
    Write("scenes/start.json", "{ broken");
    EXPECT_TRUE(Scenes->LoadScene(0)); // accepted: the document is read at the end of the frame
    Rt.Tick(Frame);
    EXPECT_EQ(Scenes->GetActiveScene(), play);
    EXPECT_NE(Rt.Find("First"), nullptr);
}

TEST_F(SceneManagerTest, NamesResolveOnlyThroughTheCatalogue) {
    Engine::Core::ScopedLogCapture log;
    // The build list has two entries, so 2 is the first index past its end.
    EXPECT_FALSE(Scenes->LoadScene(2));
    EXPECT_FALSE(Scenes->LoadScene(-1));
    EXPECT_TRUE(log.Contains("no scene with build index 2"));

    // A path to a real scene document is not a scene name.
    const char* const refused[] = {"levels/level1.json", "../scenes/play.json", "/etc/passwd", "Levle1", ""};
    for (const char* name : refused) {
        AsyncOperation op = Scenes->LoadSceneAsync(name, LoadSceneMode::Additive);
        // A refused name gives an operation that is already done and failed, with no frame needed
        // and nothing left in the queue.
        EXPECT_TRUE(op.IsDone()) << name;
        EXPECT_TRUE(op.Failed()) << name;
        EXPECT_FALSE(op.Error().empty()) << name;
    }
    EXPECT_EQ(Scenes->PendingCount(), 0u);
    Rt.Tick(Frame);
    EXPECT_EQ(Scenes->SceneCount(), 1u);
    EXPECT_EQ(Scenes->GetActiveScene().Name(), "Main");
}

TEST_F(SceneManagerTest, RequestsOutlivingTheManagerAreDropped) {
    AsyncOperation op = Scenes->LoadSceneAsync("Big", LoadSceneMode::Additive);
    // The first frame parses the document and the second creates the first batch of its 600
    // objects, so the manager goes away in the middle of the build.
    Rt.Tick(Frame);
    Rt.Tick(Frame); // half built
    const std::size_t objects = Rt.ObjectCount();
    Scenes.reset();
    EXPECT_LT(Rt.ObjectCount(), objects); // its partial build is gone
    // Further frames must run without reaching for the destroyed manager.
    Rt.Tick(Frame);
    Rt.Tick(Frame);
    EXPECT_EQ(Rt.LoadedSceneCount(), 1u);
    // The operation outlives the manager and ends as failed instead of staying pending, so code
    // that waits on it can stop.
    EXPECT_TRUE(op.IsDone());
    EXPECT_TRUE(op.Failed());
}
