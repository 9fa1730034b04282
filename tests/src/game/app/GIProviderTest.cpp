/*
 * Tests GIProvider inside a running engine: scene, prefab and configuration documents are written
 * to a scratch folder, the play scene is loaded from them, and its EcsStartup asks the listed
 * providers for their systems. The tests then look at the resulting groups, the objects shared
 * with the systems, the log and the services. Content writes the documents and Game builds the
 * runtime around them, so a test that needs other documents rewrites them after making Game and
 * before OpenPlayScene(). Probe and watcher systems, added by small providers, report from inside
 * the groups through static or global variables.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/core/Log.h"
#include "engine/haptics/RecordingHaptics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/PlatformPrefs.h"
#include "engine/scene/BuildList.h"
#include "engine/scene/DocumentStore.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/TweenEngine.h"
#include "src/container/ContainerTypes.h"
#include "src/container/MonoContainer.h"
#include "src/event_group/StateTags.h"
#include "src/game/app/AppStartup.h"
#include "src/game/app/GIProvider.h"
#include "src/game/general/Components.h"
#include "src/game/general/CurrentGameData.h"
#include "src/game/general/GameConfig.h"
#include "src/game/general/PileConfig.h"
#include "src/game/general/UpgradeConfig.h"
#include "src/game/general/WavesConfig.h"
#include "src/game/joystick/JoystickTypes.h"
#include "src/game/pools/CoinsPool.h"
#include "src/game/pools/GarbageBlocksPool.h"
#include "src/game/pools/PoolsTypes.h"
#include "src/player_level/ProgressionInfo.h"
#include "src/root_ecs/EcsStartup.h"
#include "src/root_ecs/RootEcsTypes.h"
#include "src/ui_core/ShowScreenTag.h"

using namespace Engine::Scene;
using Engine::Core::LogLevel;
using Engine::Core::ScopedLogCapture;
using Engine::Ecs::EcsSystems;
using Engine::Ecs::Inc;
using Modules::Quorvel::App::GIProvider;
using Modules::RootEcs::EcsStartup;
namespace General = Modules::Quorvel::General;

namespace {

// Replaces a file that already exists. The stream is a temporary, closed at the end of the
// statement, so the text is on disk when this returns.
void Write(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// A start scene with a marker, and a play scene whose ECS root lists `providers` and has the game's
// provider with its configurations, in a scratch asset folder.
struct Content {
    // The process id keeps test programs running at the same time apart. Tests within one process
    // share the folder name, so it is emptied both before and after each use.
    std::filesystem::path Root =
        std::filesystem::temp_directory_path() / ("quorvel-giprovider-" + std::to_string(::getpid()));
    explicit Content(const std::string& providers = R"([{"Behaviour": "gi"}])") {
        std::filesystem::remove_all(Root);
        // The order of buildList gives the scene numbers used with LoadScene: 0 is the start
        // scene, 1 the play scene.
        Write(
            Root / "manifest.json",
            R"({"type": "Manifest", "buildList": ["start.json", "play.json"], "scenes": {}, "addresses": {}})");
        Write(Root / "start.json", R"({"type": "Scene", "objects": [{"name": "StartMarker"}]})");
        // The provider's id "gi" is what the default `providers` list refers to. The list is
        // pasted in as JSON text, so it must be a complete array.
        Write(Root / "play.json", R"({"type": "Scene", "objects": [{"name": "EcsRoot", "components": [
                {"type": "GIProvider", "id": "gi", "JoystickConfig": "joystick.json", "GameConfig": "game.json",
                 "PlayerConfig": "player.json", "BotsConfigs": ["bot.json"], "UpgradeConfig": "upgrades.json",
                 "WavesConfig": "waves.json"},
                {"type": "EcsStartup", "_systemProviders": )" +
                                      providers + R"(}]}]})");
        Write(Root / "joystick.json", R"({"type": "JoystickConfig", "Radius": 100})");
        // StartMoney 42 here, StartGarbage 3 in player.json and the first storage price 10 in
        // upgrades.json are the numbers that the tests expect back from the game data.
        Write(Root / "game.json", R"({"type": "GameConfig", "StartMoney": 42, "CoinsPool": "coins_pool.json",
                "CoinPrefab": "coin.json", "GarbageBlocksPool": "blocks_pool.json", "GarbageBlockPrefab": "block.json"})");
        // One prefab file for each pool, coins_pool.json and blocks_pool.json, holding a single
        // object with the matching pool component.
        for (const char* pool : {"coins_pool", "blocks_pool"})
            Write(Root / (std::string(pool) + ".json"),
                  std::string(R"({"type": "Prefab", "objects": [{"name": ")") + pool +
                      R"(", "components": [{"type": ")" +
                      (std::string(pool) == "coins_pool" ? "CoinsPool" : "GarbageBlocksPool") + R"("}]}]})");
        // The templates for the pooled items, coin.json and block.json, differ only in the
        // object's name.
        for (const char* item : {"coin", "block"})
            Write(Root / (std::string(item) + ".json"),
                  std::string(R"({"type": "Prefab", "objects": [{"name": ")") + item +
                      R"(", "components": [{"type": "PoolableVisuals"}]}]})");
        Write(Root / "player.json", R"({"type": "PileConfig", "Speed": 5, "StartGarbage": 3})");
        Write(Root / "bot.json", R"({"type": "PileConfig", "Speed": 4})");
        Write(Root / "upgrades.json", R"({"type": "UpgradeConfig", "StorageUpgradePrices": [10, 20],
                "StorageLevels": ["bot.json", "bot.json"], "BotsPrices": [5]})");
        Write(Root / "waves.json", R"({"type": "WavesConfig", "Dimension": 8, "Iterations": []})");
    }
    ~Content() { std::filesystem::remove_all(Root); }
};

// The engine services the game's systems use, the content documents and a scene manager.
struct Game {
    // Members are built in this order and destroyed in reverse: the files must exist before the
    // store and the build list read them, and the runtime must outlive what is built on it.
    Content content;
    Runtime rt;
    Engine::Haptics::RecordingHaptics haptics;
    Engine::Prefs::PlatformPrefs prefs{std::filesystem::path()}; // in memory
    Engine::Tween::TweenEngine tweens{rt};
    Engine::Physics::PhysicsWorld physics{rt};
    DocumentStore store{rt, content.Root};
    // The manifest is read here, once, so changing it in a test body would come too late. The
    // scene and configuration documents can still be rewritten until the play scene is loaded.
    BuildList buildList = BuildList::Load(store).Value();
    SceneManager scenes{store, buildList};

    explicit Game(const std::string& providers = R"([{"Behaviour": "gi"}])") : content(providers) {
        rt.Services().Set<Engine::Haptics::IHaptics>(&haptics);
        rt.Services().Set<Engine::Prefs::IPrefs>(&prefs);
        // Types must be registered before a scene that names them is loaded. Components go to the
        // runtime's registry, configuration documents to the store's.
        Modules::Quorvel::App::RegisterAppTypes(rt.Types());
        Modules::RootEcs::RegisterRootEcsTypes(rt.Types());
        Modules::Container::RegisterContainerTypes(rt.Types(), store.ConfigTypes());
        Modules::Quorvel::Joystick::RegisterJoystickTypes(rt.Types(), store.ConfigTypes());
        Modules::Quorvel::Pools::RegisterPoolsTypes(rt.Types());
        store.ConfigTypes().Register<General::GameConfig>("GameConfig");
        store.ConfigTypes().Register<General::PileConfig>("PileConfig");
        store.ConfigTypes().Register<General::UpgradeConfig>("UpgradeConfig");
        store.ConfigTypes().Register<General::WavesConfig>("WavesConfig");
    }
    // The haptics and preferences are declared after the runtime and so are destroyed before it.
    // Clearing the services first keeps the runtime from holding pointers to them while it is torn
    // down.
    ~Game() {
        rt.Services().Set<Engine::Prefs::IPrefs>(nullptr);
        rt.Services().Set<Engine::Haptics::IHaptics>(nullptr);
    }

    // Must come before OpenPlayScene(): the provider looks for the container when the scene's root
    // asks for systems, and without it sends the game back to the start scene.
    void WithAppContainer() { rt.CreateObject("App").AddComponent<Modules::Container::AppContainer>(); }
    // Loads the play scene and runs the frame that brings it in.
    void OpenPlayScene() {
        ASSERT_TRUE(scenes.LoadScene(1));
        // A requested scene arrives at the end of a frame; a step of 0 brings it in without
        // advancing the game time.
        rt.Tick(0.0);
    }
    // Valid only while the play scene is loaded, because the object found is dereferenced
    // directly.
    EcsStartup& Root() { return *rt.FindObjectOfType<EcsStartup>(); }
    EcsSystems& GameGroup() {
        // Plain systems fail the cast and are passed over. Only direct members of the root are
        // searched, so a game group nested inside another group isn't found.
        for (const auto& member : Root().Systems()->Members())
            if (auto* group = dynamic_cast<EcsSystems*>(member.get());
                group && group->Name() == "QuorvelGame")
                return *group;
        throw std::runtime_error("no QuorvelGame group");
    }
    // Relies on the end-of-frame group being the root's last member; the cast to a reference
    // throws if that member is not a group.
    EcsSystems& EndFrame() { return dynamic_cast<EcsSystems&>(*Root().Systems()->Members().back()); }
};

// Gives the names in member order, so comparing the lists checks the order in which systems were
// added as well as their presence.
std::vector<std::string> MemberNames(const EcsSystems& group) {
    std::vector<std::string> names;
    for (const auto& member : group.Members())
        names.push_back(member->SystemName());
    return names;
}

TEST(GIProvider, BuildsTheGameGroupInRunOrderWithItsOneFrameSignals) {
    Game g;
    g.WithAppContainer();
    // The capture starts before the scene is loaded, since the provider's messages are logged
    // during the load.
    ScopedLogCapture log;
    g.OpenPlayScene();
    // If the root did not start, the first logged line is shown as the likely cause; the check for
    // an empty log keeps front() valid.
    ASSERT_TRUE(g.Root().IsRunning()) << (log.Lines().empty() ? "" : log.Lines().front().Text);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u) << log.Lines().front().Text;

    // The game's run order; the holders of the round's shared objects come last, so they are freed
    // after every system.
    EXPECT_EQ(MemberNames(g.GameGroup()), (std::vector<std::string>{
                                              "Modules::Quorvel::App::GameInit",
                                              "Modules::Quorvel::General::SceneEntitiesInitSystem",
                                              "Modules::Quorvel::Levels::LevelStartSystem",
                                              "Modules::Quorvel::Buildings::StorageUIInitSystem",
                                              "Modules::Quorvel::Buildings::CheatKeysSystem",
                                              "Modules::Quorvel::Joystick::JoystickSystem",
                                              "Modules::Quorvel::Joystick::JoystickPanelDrawer",
                                              "Modules::Quorvel::Tiles::TileInitSystem",
                                              "Modules::Quorvel::Player::PlayerMovementSystem",
                                              "Modules::Quorvel::Tiles::TileTriggerSystem",
                                              "Modules::Quorvel::Tiles::ResourcesTransferringSystem",
                                              "Modules::Quorvel::Tiles::TilesUnlockSystem",
                                              "Modules::Quorvel::Levels::LevelCompletionSystem",
                                              "Modules::Quorvel::Tiles::DelaySystem",
                                              "Modules::Quorvel::Buildings::UpgradeSystem",
                                              "Modules::Quorvel::Bots::BotSpawnSystem",
                                              "Modules::Quorvel::Bots::BotTargetFindingSystem",
                                              "Modules::Quorvel::Bots::BotStateSystem",
                                              "Modules::Quorvel::General::GarbageCollectionSystem",
                                              "Modules::Quorvel::General::GarbagePileSystem",
                                              "Modules::Quorvel::UI::CoinsCollectionSystem",
                                              "Modules::Quorvel::UI::ResourcesCounterSystem",
                                              "Modules::Quorvel::General::GroundingSystem",
                                              "Modules::Quorvel::General::WavesSystem",
                                              "Modules::Quorvel::EventHandlers::OnGamePlayStateEnter",
                                              "Modules::Quorvel::EventHandlers::OnRestartRoundEnter",
                                              "Modules::Quorvel::EventHandlers::OnNextLevelEnter",
                                              "Modules::Utils::TimedDestructorSystem",
                                              "Modules::Quorvel::Save::RoundSaveSystem",
                                              "LevelStatusHolder",
                                              "GameDataHolder",
                                          }));
    // The signals are removed in the root's last group, not in the game group, so that groups
    // listed after the game can still see them in the same frame.
    EXPECT_EQ(MemberNames(g.EndFrame()), (std::vector<std::string>{
                                             "OneFrame<Modules::EventGroup::StateEnter>",
                                             "OneFrame<Modules::PhysicsBridge::TriggerEnterSignal>",
                                             "OneFrame<Modules::PhysicsBridge::TriggerExitSignal>",
                                             "OneFrame<Modules::Quorvel::General::TilePurchasedSignal>",
                                             "OneFrame<Modules::Quorvel::General::InitTileSignal>",
                                             "OneFrame<Modules::Quorvel::General::AddGarbageToPileSignal>",
                                             "OneFrame<Modules::Quorvel::General::SpawnBotSignal>",
                                             "OneFrame<Modules::Quorvel::General::UpgradeSignal>",
                                             "OneFrame<Modules::Quorvel::General::InitStorageUISignal>",
                                             "OneFrame<Modules::Quorvel::General::CoinsToCollect>",
                                         }));
    EXPECT_EQ(g.tweens.TweenCapacity(), 500);
    EXPECT_EQ(g.tweens.SequenceCapacity(), 300);
    // A normal start gives no haptic feedback, unlike the start without an app container, which
    // vibrates once.
    EXPECT_TRUE(g.haptics.Events().empty());

    // The pools: scene copies of their templates, prewarmed.
    const auto coins = g.rt.FindObjectsOfType<Modules::Quorvel::Pools::CoinsPool>();
    const auto blocks = g.rt.FindObjectsOfType<Modules::Quorvel::Pools::GarbageBlocksPool>();
    ASSERT_EQ(coins.size(), 1u);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(coins[0]->FreeCount(), 20);
    EXPECT_EQ(blocks[0]->FreeCount(), 300);
    // The pool object belongs to the play scene itself, not to the template document it was copied
    // from.
    EXPECT_EQ(coins[0]->GetGameObject().GetScene().Name(), "play");
}

TEST(GIProvider, MissingPoolTemplatesAreNamedAndTheGameRunsOnStandIns) {
    Game g;
    // Replaces the full configuration before the scene is loaded. Only the block template remains,
    // so both pools and the coin template are missing, and each must be named in an error.
    Write(g.content.Root / "game.json", R"({"type": "GameConfig", "GarbageBlockPrefab": "block.json"})");
    g.WithAppContainer();
    ScopedLogCapture log;
    g.OpenPlayScene();
    // The unset reference is printed as an empty pair of quotes.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "GameConfig.CoinsPool \"\" is not set"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "GameConfig.CoinPrefab"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "GameConfig.GarbageBlocksPool"));
    ASSERT_TRUE(g.Root().IsRunning());
    const auto blocks = g.rt.FindObjectsOfType<Modules::Quorvel::Pools::GarbageBlocksPool>();
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0]->FreeCount(), 300) << "a stand-in pool still holds the blocks";
    // There is still exactly one coin pool, although neither its own template nor the coin's was
    // given.
    EXPECT_EQ(g.rt.FindObjectsOfType<Modules::Quorvel::Pools::CoinsPool>().size(), 1u);
    // One real frame shows that the systems can run with the replacement pools, not merely be
    // created.
    g.rt.Tick(1.0 / 60.0); // the game runs
    EXPECT_TRUE(g.Root().IsRunning());
}

// Reads the shared objects the game group was given, from inside the group.
class InjectionProbe final : public Engine::Ecs::IEcsInitSystem {
public:
    // Static because the group creates and owns the probe and the test has no handle to it. The
    // pointers keep their values after the game is gone, so they may be followed only while that
    // test's Game is alive.
    static inline const General::PileConfig* Player = nullptr;
    static inline const General::GameConfig* GameConfig = nullptr;
    static inline General::CurrentGameData* Data = nullptr;
    static inline Runtime* RuntimeSeen = nullptr;
    static inline bool GamePlayEntered = false;

    // Runs before Init(), which already needs _world. The shared objects are requested by type,
    // through the declared type of each pointer.
    void Declare(Engine::Ecs::EcsInjector& in) override {
        in.Shared(Player);
        in.Shared(GameConfig);
        in.Shared(Data);
        in.Shared(RuntimeSeen);
        in.World(_world);
    }
    void Init() override {
        // The probe is the group's last member, so GameInit has already entered the state. The
        // answer is kept in a flag because StateEnter is gone after the first frame, when a later
        // look would find nothing.
        GamePlayEntered =
            !_world->GetFilter<Inc<Modules::EventGroup::GamePlayState, Modules::EventGroup::StateEnter>>()
                 .IsEmpty();
    }

private:
    Engine::Ecs::World* _world = nullptr;
};

// The game's group with a probe added at its end, as a provider of its own.
class ProbedGameProvider : public Behaviour, public Modules::RootEcs::ISystemsProvider {
public:
    std::unique_ptr<EcsSystems> GetSystems(Engine::Ecs::World& world, EcsSystems& endFrame,
                                           EcsSystems& main) override {
        // Needs a GIProvider on the same object. Passing endFrame on lets the game register its
        // one-frame signals there as usual.
        auto group = GetComponent<GIProvider>()->GetSystems(world, endFrame, main);
        // Added to the game's own group, not to one around it, so the probe receives what that
        // group shares with its systems.
        group->Add<InjectionProbe>();
        return group;
    }
};

TEST(GIProvider, InjectsTheConfigurationsAndTheGameDataAndGameInitEntersGamePlay) {
    Game g(R"([{"Behaviour": "probed"}])");
    // The type has to be known before the load, because the scene below names it.
    g.rt.Types().Register<ProbedGameProvider>("ProbedGameProvider");
    // Only "probed" is listed as a provider. Listing the GIProvider too would build the game group
    // twice, once directly and once through the probed provider.
    std::ofstream(g.content.Root / "play.json", std::ios::trunc)
        << R"({"type": "Scene", "objects": [{"name": "EcsRoot", "components": [
             {"type": "GIProvider", "GameConfig": "game.json", "PlayerConfig": "player.json",
              "BotsConfigs": ["bot.json"], "UpgradeConfig": "upgrades.json", "JoystickConfig": "joystick.json",
              "WavesConfig": "waves.json"},
             {"type": "ProbedGameProvider", "id": "probed"},
             {"type": "EcsStartup", "_systemProviders": [{"Behaviour": "probed"}]}]}]})";
    g.WithAppContainer();
    // The level is stored before the scene is loaded, so that starting the game has something to
    // read; 4 is checked below.
    g.prefs.SetInt("zd_current_level", 4);
    g.OpenPlayScene();
    ASSERT_TRUE(g.Root().IsRunning());
    ASSERT_NE(InjectionProbe::Player, nullptr);
    EXPECT_EQ(InjectionProbe::Player->Speed, 5.0f);
    // Speed shows that the values were read, and the path that this is the player's document: the
    // bot's has the same type.
    EXPECT_EQ(InjectionProbe::Player->AssetPath(), "player.json");
    ASSERT_NE(InjectionProbe::GameConfig, nullptr);
    EXPECT_EQ(InjectionProbe::GameConfig->StartMoney, 42);
    ASSERT_NE(InjectionProbe::Data, nullptr);
    // The game data starts from the configurations: 42 from StartMoney, 3 from the player's
    // StartGarbage and 10 from the first entry of the prices 10 and 20.
    EXPECT_EQ(InjectionProbe::Data->Money(), 42);
    EXPECT_EQ(InjectionProbe::Data->Garbage(), 3);
    EXPECT_EQ(InjectionProbe::Data->CurrentStoragePrice(), 10);
    // The systems get the very runtime that the scene lives in, not another one.
    EXPECT_EQ(InjectionProbe::RuntimeSeen, &g.rt);
    EXPECT_TRUE(InjectionProbe::GamePlayEntered);
    EXPECT_EQ(Modules::PlayerLevel::ProgressionInfo::CurrentLevel, 4); // loaded before the entry

    // The entry is seen by the game-play handler in the first frame, and only then.
    auto& requests = g.Root().GetWorld()->GetFilter<Inc<Modules::UICore::ShowScreenTag>>();
    g.rt.Tick(1.0 / 60.0);
    EXPECT_EQ(requests.Count(), 1);
    g.rt.Tick(1.0 / 60.0);
    // Still 1: the first request stays in the world, and a second would appear if the handler saw
    // the entry again.
    EXPECT_EQ(requests.Count(), 1);
}

TEST(GIProvider, TheGameDataIsARuntimeServiceForTheLifeOfTheGroup) {
    Game g;
    g.WithAppContainer();
    g.OpenPlayScene();
    ASSERT_TRUE(g.Root().IsRunning());
    // The pointer is only borrowed; the object belongs to the game group and goes with it.
    const auto* data = g.rt.Services().Get<General::CurrentGameData>();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->Money(), 42);
    g.rt.Tick(1.0 / 60.0);
    // Compares addresses, so replacing the data with an equal copy during a frame would fail.
    EXPECT_EQ(g.rt.Services().Get<General::CurrentGameData>(), data);

    // Leaving the play scene destroys the group: the service answers gone.
    ASSERT_TRUE(g.scenes.LoadScene(0));
    // The request takes effect at the end of this frame, so the service may be checked only after
    // it.
    g.rt.Tick(1.0 / 60.0);
    // Confirms first that the root is gone; otherwise the null below would say nothing about the
    // group's lifetime.
    ASSERT_EQ(g.rt.FindObjectOfType<EcsStartup>(), nullptr);
    EXPECT_EQ(g.rt.Services().Get<General::CurrentGameData>(), nullptr);
}

TEST(GIProvider, PlaySceneOpenedWithoutTheAppContainerGoesBackToTheStartScene) {
    Game g;
    ScopedLogCapture log;
    g.OpenPlayScene(); // the play scene arrives; its root asks the provider; scene 0 is requested
    // The provider hands over an empty group instead of none, so the root itself starts normally.
    ASSERT_TRUE(g.Root().IsRunning());
    EXPECT_TRUE(g.GameGroup().Members().empty());
    // No one-frame removers were registered either: the provider turned back before adding
    // anything to the shared group.
    EXPECT_EQ(g.EndFrame().Members().size(), 0u);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    ASSERT_FALSE(log.Lines().empty());
    EXPECT_EQ(
        log.Lines().front().Text,
        "<color=darkblue>Framewell:</color> App container not initialized, resolved via init scene load\n"
        "LOOK AT: https://kb.quorvel.dev/framewell/app-container-not-initialized");
    // The feedback is one plain vibration; nothing is recorded as a pulse.
    EXPECT_EQ(g.haptics.VibrationCount(), 1u);
    EXPECT_TRUE(g.haptics.Pulses().empty());
    // No game system ran: no game-play state was entered.
    EXPECT_TRUE(g.Root().GetWorld()->GetFilter<Inc<Modules::EventGroup::GamePlayState>>().IsEmpty());
    EXPECT_EQ(g.rt.Services().Get<General::CurrentGameData>(), nullptr); // its data went at once

    g.rt.Tick(1.0 / 60.0); // the start scene replaces the play scene at the end of this frame
    EXPECT_EQ(g.scenes.GetActiveScene().Name(), "start");
    EXPECT_NE(g.rt.Find("StartMarker"), nullptr);
    EXPECT_EQ(g.rt.FindObjectOfType<EcsStartup>(), nullptr);
    // Still 1 after another frame: the way back to the start scene is taken once, not repeated
    // while the play scene waits to be replaced.
    EXPECT_EQ(g.haptics.VibrationCount(), 1u);
}

TEST(GIProvider, UnsetConfigurationsAreNamedAndDefaultsUsed) {
    Game g;
    // This version leaves out the game, player and joystick configurations, and each of them has
    // to be reported by its own name.
    std::ofstream(g.content.Root / "play.json", std::ios::trunc)
        << R"({"type": "Scene", "objects": [{"name": "EcsRoot", "components": [
             {"type": "GIProvider", "id": "gi", "BotsConfigs": ["bot.json"], "UpgradeConfig": "upgrades.json"},
             {"type": "EcsStartup", "_systemProviders": [{"Behaviour": "gi"}]}]}]})";
    g.WithAppContainer();
    ScopedLogCapture log;
    g.OpenPlayScene();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "GIProvider: GameConfig is not set"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "GIProvider: PlayerConfig is not set"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "GIProvider: JoystickConfig is not set"));
    // The game still starts, on the defaults.
    EXPECT_TRUE(g.Root().IsRunning());
    // The same 31 members as in the full run order above: a missing configuration doesn't drop a
    // system.
    EXPECT_EQ(g.GameGroup().Members().size(), 31u);
}

// ---- One-frame game signals ----

std::vector<std::string> sightings;

// Notes, every run, whether it sees a TilePurchasedSignal.
class SignalWatcher final : public Engine::Ecs::IEcsRunSystem {
public:
    // The name tells the watchers apart in the shared `sightings` list, where the order of entries
    // is the order in which they ran.
    explicit SignalWatcher(std::string name) : _name(std::move(name)) {}
    void Declare(Engine::Ecs::EcsInjector& in) override { in.Filter(_signals); }
    void Run() override {
        // Adds at most one entry per run, however many signals there are, and leaves the signals
        // in place for later systems.
        if (!_signals->IsEmpty()) sightings.push_back(_name + " frame " + std::to_string(frame));
    }
    // The test's own frame counter, set by its loop. It is static so that the raiser and all the
    // watchers read the same number.
    static inline int frame = 0;

private:
    std::string _name;
    Engine::Ecs::EcsFilter<Inc<General::TilePurchasedSignal>>* _signals = nullptr;
};

// Raises one TilePurchasedSignal in frame 2.
class SignalRaiser final : public Engine::Ecs::IEcsRunSystem {
public:
    void Declare(Engine::Ecs::EcsInjector& in) override { in.World(_world); }
    void Run() override {
        // Get adds the component to the new entity, which is all it takes to raise a signal. In
        // any other frame the raiser does nothing.
        if (SignalWatcher::frame == 2) _world->NewEntity().Get<General::TilePurchasedSignal>();
    }

private:
    Engine::Ecs::World* _world = nullptr;
};

class WatcherProvider : public Behaviour, public Modules::RootEcs::ISystemsProvider {
public:
    // The group and its watcher take the name of the scene object, so the objects "Earlier" and
    // "Later" show up under those names. The end-of-frame and main groups are not needed here.
    std::unique_ptr<EcsSystems> GetSystems(Engine::Ecs::World& world, EcsSystems&, EcsSystems&) override {
        auto group = std::make_unique<EcsSystems>(world, Name());
        group->Add<SignalWatcher>(Name());
        return group;
    }
};

// The game group with a watcher at its start, the raiser in the middle and a watcher at its end.
class RaisingGameProvider : public Behaviour, public Modules::RootEcs::ISystemsProvider {
public:
    std::unique_ptr<EcsSystems> GetSystems(Engine::Ecs::World& world, EcsSystems& endFrame,
                                           EcsSystems& main) override {
        // The outer group runs its members in the order added, with the whole game group as one
        // member, so the first watcher runs before the raiser and the last one after it.
        auto outer = std::make_unique<EcsSystems>(world, "Game");
        outer->Add<SignalWatcher>("game, before the raiser");
        // The provider's group is moved in here, and the outer group owns it from then on.
        outer->Add(GetComponent<GIProvider>()->GetSystems(world, endFrame, main));
        outer->Add<SignalRaiser>();
        outer->Add<SignalWatcher>("game, after the raiser");
        return outer;
    }
};

TEST(GIProvider, GameSignalsAreSeenOnlyByLaterSystemsOfTheSameFrame) {
    Game g;
    g.rt.Types().Register<WatcherProvider>("WatcherProvider");
    g.rt.Types().Register<RaisingGameProvider>("RaisingGameProvider");
    // The list in _systemProviders sets the run order: earlier, game, later. The two outer
    // watchers are thus in groups of their own on either side of the raiser.
    std::ofstream(g.content.Root / "play.json", std::ios::trunc) << R"({"type": "Scene", "objects": [
             {"name": "Earlier", "components": [{"type": "WatcherProvider", "id": "earlier"}]},
             {"name": "Later", "components": [{"type": "WatcherProvider", "id": "later"}]},
             {"name": "EcsRoot", "components": [
               {"type": "GIProvider", "GameConfig": "game.json", "PlayerConfig": "player.json",
                "BotsConfigs": ["bot.json"], "UpgradeConfig": "upgrades.json", "JoystickConfig": "joystick.json",
                "WavesConfig": "waves.json"},
               {"type": "RaisingGameProvider", "id": "game"},
               {"type": "EcsStartup", "_systemProviders": [{"Behaviour": "earlier"}, {"Behaviour": "game"},
                                                            {"Behaviour": "later"}]}]}]})";
    g.WithAppContainer();
    // The list is global and could hold entries from a previous run of this test in the same
    // process.
    sightings.clear();
    g.OpenPlayScene();
    ASSERT_TRUE(g.Root().IsRunning());
    // The loop counts with the shared frame number itself, so it is already right when the systems
    // run. Four frames leave two after the signal, enough to show that it doesn't linger.
    for (SignalWatcher::frame = 1; SignalWatcher::frame <= 4; ++SignalWatcher::frame)
        g.rt.Tick(1.0 / 60.0);
    // In frame 2 "Earlier" and the watcher before the raiser have already run when the signal
    // appears. By frame 3 the end-of-frame group has removed it, so they miss it altogether, and
    // the two later watchers see it exactly once.
    EXPECT_EQ(sightings, (std::vector<std::string>{"game, after the raiser frame 2", "Later frame 2"}));
}

} // namespace
