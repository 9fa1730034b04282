// Assets by address: handles over frames, templates cloned with Instantiate, release and unloading
// of unused assets, and addresses that must never reach outside the asset folder.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/scene/Assets.h"
#include "engine/scene/BuildList.h"
#include "tests/engine/scene/DocumentTestSupport.h"

using namespace DocTest;

namespace {

constexpr double Frame = 1.0 / 60.0;

class AssetsTest : public DocumentFixture {
protected:
    // Does not call a base SetUp, so Dir, Store and Write must be usable as soon as the fixture is
    // constructed.
    void SetUp() override {
        // The Probe names "tile" by id, a reference within the prefab. The first test uses it to
        // see that a clone points at its own child and not at the template's.
        Write("levels/level_a.json", R"({"type": "Prefab", "objects": [
            {"id": "root", "name": "Level A", "position": [5, 0, 0], "components": [{"type": "Probe", "Target": "tile"}]},
            {"id": "tile", "name": "Tile", "parent": "root", "components": [{"type": "Marker", "Value": 3}]}]})");
        // Loading this level also loads props/rock.json through the Probe's Prefab field. The rock
        // has no address of its own in the catalogue, so it is held only by level B, and the
        // unload counts below depend on that.
        Write("levels/level_b.json", R"({"type": "Prefab", "objects": [{"name": "Level B",
            "components": [{"type": "Probe", "Prefab": "props/rock.json"}]}]})");
        Write("props/rock.json", R"({"type": "Prefab", "objects": [{"name": "Rock"}]})");
        Write("configs/greeter.json", R"({"type": "GreeterConfig", "Text": "hi"})");
        Write("levels/broken.json", R"({"type": "Prefab", "objects": [{"name": 1}]})");
        // A valid prefab outside the asset folder, where no address may reach.
        Outside = Dir.parent_path() / (Dir.filename().string() + "-outside.json");
        WriteText(Outside, R"({"type": "Prefab", "objects": [{"name": "Secret"}]})");
        // The link's own path is plain and lies inside the folder, so checking the text of the
        // path cannot refuse it; only following the link shows where it leads.
        std::filesystem::create_symlink(Outside, Dir / "levels/link.json");

        BuildList catalogue;
        // Addresses differ from the paths they stand for, so a test that mixes them up fails:
        // "levels/a" is an address, "levels/level_a.json" a path.
        catalogue.AddAddress("levels/a", "levels/level_a.json");
        catalogue.AddAddress("levels/b", "levels/level_b.json");
        catalogue.AddAddress("greeter", "configs/greeter.json");
        catalogue.AddAddress("broken", "levels/broken.json");
        catalogue.AddAddress("link", "levels/link.json");
        Loader = std::make_unique<Assets>(*Store, catalogue);
    }
    void TearDown() override {
        // The loader goes before the fixture's other members. A test may already have reset it, in
        // which case this does nothing.
        Loader.reset();
        // Outside lies beside Dir, not in it, so it has to be removed separately.
        std::filesystem::remove(Outside);
    }

    // Ticks until the load has succeeded or failed, ten frames at most, so a load that never ends
    // shows up as a wrong status and does not hang the test. A handle that is already done costs
    // no tick.
    template <class T> void WaitFor(const AssetHandle<T>& handle) {
        for (int i = 0; i < 10 && !handle.IsDone(); ++i) {
            Rt.Tick(Frame);
        }
    }

    std::filesystem::path Outside;
    std::unique_ptr<Assets> Loader;
};

} // namespace

// Ticks by hand instead of using WaitFor, because the progress after each frame is what counts: 0,
// then 0.5 with no result yet, then 1 with the result.
TEST_F(AssetsTest, LoadGivesAnInactiveTemplateOverTwoFrames) {
    EXPECT_EQ(Rt.Services().Get<Assets>(), Loader.get());
    AssetHandle<GameObject> handle = Loader->LoadAssetAsync<GameObject>("levels/a");
    EXPECT_TRUE(handle.IsValid());
    // None is also what a released handle reports, so it does not tell a running load from a
    // released one; IsValid does.
    EXPECT_EQ(handle.Status(), AsyncOperationStatus::None);
    EXPECT_FALSE(handle.IsDone());
    EXPECT_EQ(handle.PercentComplete(), 0.0f);
    Rt.Tick(Frame);
    EXPECT_EQ(handle.PercentComplete(), 0.5f);
    EXPECT_EQ(handle.Result(), nullptr);
    Rt.Tick(Frame);
    ASSERT_EQ(handle.Status(), AsyncOperationStatus::Succeeded) << handle.Error();
    EXPECT_TRUE(handle.IsDone());
    EXPECT_EQ(handle.PercentComplete(), 1.0f);

    const GameObject* level = handle.Result();
    ASSERT_NE(level, nullptr);
    // The loaded prefab is a template kept outside every scene. It neither runs nor turns up in
    // searches, so the Marker on its tile is not found even though the object exists.
    EXPECT_FALSE(level->ActiveInHierarchy());
    EXPECT_FALSE(level->GetScene().IsValid());
    EXPECT_EQ(Rt.FindObjectOfType<Marker>(true), nullptr);

    GameObject& clone = Rt.Instantiate(*level);
    EXPECT_TRUE(clone.ActiveInHierarchy());
    EXPECT_EQ(clone.GetScene(), Rt.ActiveScene());
    EXPECT_EQ(clone.GetTransform().Position(), Vector3(5, 0, 0)); // the asset's own position
    // The reference was remapped while cloning: it leads to the clone's first child, not to the
    // template's tile.
    EXPECT_EQ(clone.GetComponent<Probe>()->Target.Get(), &clone.GetTransform().GetChild(0)->GetGameObject());
}

// A config can be asked for by an interface it implements; the caller needs no knowledge of
// GreeterConfig. Asking for a type the document does not have fails the handle.
TEST_F(AssetsTest, ConfigAssetsLoadThroughTheirInterfaces) {
    AssetHandle<IGreeter> greeter = Loader->LoadAssetAsync<IGreeter>("greeter");
    WaitFor(greeter);
    ASSERT_EQ(greeter.Status(), AsyncOperationStatus::Succeeded) << greeter.Error();
    // Result() hands out a pointer to const, since the asset is shared, and the cast is needed to
    // call Greet.
    EXPECT_EQ(const_cast<IGreeter*>(greeter.Result())->Greet(), "hi");

    Engine::Core::ScopedLogCapture log;
    // The address exists, so the failure comes from the kind of document behind it. The message
    // gives the path, not the address that was asked for.
    AssetHandle<TestConfig> wrong = Loader->LoadAssetAsync<TestConfig>("levels/a");
    WaitFor(wrong);
    EXPECT_EQ(wrong.Status(), AsyncOperationStatus::Failed);
    EXPECT_NE(wrong.Error().find("expected a TestConfig document, found levels/level_a.json (a prefab)"),
              std::string::npos)
        << wrong.Error();
}

TEST_F(AssetsTest, ReleasedAssetsGoWhenNothingElseHoldsThem) {
    AssetHandle<GameObject> a = Loader->LoadAssetAsync<GameObject>("levels/a");
    AssetHandle<GameObject> b = Loader->LoadAssetAsync<GameObject>("levels/b");
    WaitFor(a);
    WaitFor(b);
    ASSERT_TRUE(a.Result() && b.Result());
    // A Ref only watches its target and does not keep the asset loaded, so it can show below that
    // the template is really gone.
    Ref<GameObject> templateA = const_cast<GameObject*>(a.Result());
    GameObject& clone = Rt.Instantiate(*a.Result());
    EXPECT_EQ(Store->LoadedAssetCount(), 3u); // a, b, and the rock b refers to

    EXPECT_EQ(Loader->UnloadUnusedAssets(), 0u); // both held by their handles
    // Release empties the handle passed to it, but the asset stays loaded until UnloadUnusedAssets
    // finds that nothing holds it. That is why the next call returns 1.
    Loader->Release(a);
    EXPECT_FALSE(a.IsValid());
    EXPECT_EQ(a.Result(), nullptr);
    EXPECT_EQ(a.Status(), AsyncOperationStatus::None);
    EXPECT_EQ(Loader->UnloadUnusedAssets(), 1u);
    EXPECT_FALSE(templateA.IsAlive());
    EXPECT_TRUE(clone.ActiveInHierarchy()); // clones are copies: they stay
    EXPECT_FALSE(Store->IsLoaded("levels/level_a.json"));

    // The rock stays while level B's template refers to it, and goes with it.
    Loader->Release(b);
    // One call frees both: removing level B leaves the rock without a user, and the same pass
    // takes it too.
    EXPECT_EQ(Loader->UnloadUnusedAssets(), 2u);
    EXPECT_EQ(Store->LoadedAssetCount(), 0u);

    // Releasing twice is a warning, not a crash; loading again works.
    Engine::Core::ScopedLogCapture log;
    Loader->Release(a);
    EXPECT_EQ(log.Count(Engine::Core::LogLevel::Warning), 1u);
    AssetHandle<GameObject> again = Loader->LoadAssetAsync<GameObject>("levels/a");
    WaitFor(again);
    EXPECT_EQ(again.Status(), AsyncOperationStatus::Succeeded);
}

// The store keeps parsed documents apart from the assets built from them. Releasing the handle
// drops neither, so level B and its rock leave two of each, four items for the collector.
TEST_F(AssetsTest, IncrementalCollectFreesCachesWithinItsBudget) {
    AssetHandle<GameObject> b = Loader->LoadAssetAsync<GameObject>("levels/b");
    WaitFor(b);
    Loader->Release(b);
    EXPECT_EQ(Store->CachedDocumentCount(), 2u);
    EXPECT_EQ(Loader->IncrementalCollect(0.0), 0u); // no time, no work
    EXPECT_EQ(Store->CachedDocumentCount(), 2u);
    EXPECT_EQ(Loader->IncrementalCollect(0.1), 4u); // two parsed documents, two assets
    EXPECT_EQ(Store->CachedDocumentCount(), 0u);
    EXPECT_EQ(Store->LoadedAssetCount(), 0u);
}

TEST_F(AssetsTest, BadAddressesFailAtOnceAndNeverLeaveTheFolder) {
    Engine::Core::ScopedLogCapture log;
    // One is unknown, one climbs out of the folder, one is absolute, one has a drive letter and
    // one is empty. "levels/../levels/a" would shorten to the valid "levels/a", but an address has
    // to match as written.
    const char* const addresses[] = {"levels/c", "../levels/level_a.json", "/etc/passwd", "levels/../levels/a", "C:/x", ""};
    for (const char* address : addresses) {
        AssetHandle<GameObject> handle = Loader->LoadAssetAsync<GameObject>(address);
        // Checked without any tick: a bad address fails inside the call and leaves nothing
        // pending.
        EXPECT_EQ(handle.Status(), AsyncOperationStatus::Failed) << address;
        EXPECT_TRUE(handle.IsDone()) << address;
        EXPECT_FALSE(handle.Error().empty()) << address;
    }
    EXPECT_EQ(Loader->PendingCount(), 0u);
    EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Error, "Assets: cannot load \"levels/c\": the catalogue has no "
                                                            "such address"));

    // A catalogue entry may not lead outside either, not even through a link.
    AssetHandle<GameObject> link = Loader->LoadAssetAsync<GameObject>("link");
    WaitFor(link);
    EXPECT_EQ(link.Status(), AsyncOperationStatus::Failed);
    EXPECT_NE(link.Error().find("levels/link.json leads outside the asset folder"), std::string::npos) << link.Error();
    EXPECT_EQ(Store->LoadedAssetCount(), 0u);
    EXPECT_EQ(Rt.ObjectCount(), 0u); // nothing was built from the file outside

    // Nor can a document's own reference.
    Write("levels/sneaky.json", R"({"type": "Prefab", "objects": [{"prefab": "levels/link.json"}]})");
    // Goes straight to the store, without the catalogue, so the link has to be caught where the
    // document's "prefab" reference is resolved.
    auto sneaky = Store->Load<GameObject>("levels/sneaky.json");
    ASSERT_FALSE(sneaky.Ok());
    EXPECT_EQ(sneaky.Problems().front().Message, "levels/link.json leads outside the asset folder");
}

// The handle's error carries the file, the JSON pointer and the message. The store logs no error
// when a load fails, as DocumentErrorTest checks, so the logged line comes from the loader.
TEST_F(AssetsTest, ABrokenAssetFailsItsHandleWithTheDocumentsProblems) {
    Engine::Core::ScopedLogCapture log;
    AssetHandle<GameObject> handle = Loader->LoadAssetAsync<GameObject>("broken");
    WaitFor(handle);
    EXPECT_EQ(handle.Status(), AsyncOperationStatus::Failed);
    EXPECT_EQ(handle.Result(), nullptr);
    EXPECT_EQ(handle.Error(),
              Store->DisplayPath("levels/broken.json") + ": /objects/0/name: expected string, found number 1");
    EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Error, "/objects/0/name: expected string, found number 1"));
}

TEST_F(AssetsTest, LoadsOutlivingTheLoaderEndAsFailed) {
    AssetHandle<GameObject> handle = Loader->LoadAssetAsync<GameObject>("levels/a");
    // The load is still pending here. The ticks that follow must not reach into the destroyed
    // loader, and the handle must stay readable and end as failed, or whoever waits on it would
    // wait forever.
    Loader.reset();
    Rt.Tick(Frame);
    Rt.Tick(Frame);
    EXPECT_TRUE(handle.IsDone());
    EXPECT_EQ(handle.Status(), AsyncOperationStatus::Failed);
    EXPECT_EQ(handle.Result(), nullptr);
}
