/*
 * Builds the group of systems that runs the game, along with the pools and shared data those
 * systems work on. GetSystems resolves the configurations, or their defaults, makes the pools and
 * the round's data, and then either sends the player through the start scene or fills the group.
 * Systems receive their shared objects as injected raw pointers, so a holder that owns the data
 * and the defaults joins the group as its last member. The same data is published as a runtime
 * service, which the holder withdraws when it goes.
 */
#include "src/game/app/GIProvider.h"

#include <string>

#include "engine/audio/AudioService.h"
#include "engine/core/Log.h"
#include "engine/haptics/IHaptics.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/TweenEngine.h"
#include "src/container/MonoContainer.h"
#include "src/event_group/StateTags.h"
#include "src/game/app/GameInit.h"
#include "src/game/bots/BotSpawnSystem.h"
#include "src/game/bots/BotStateSystem.h"
#include "src/game/bots/BotTargetFindingSystem.h"
#include "src/game/buildings/CheatKeysSystem.h"
#include "src/game/buildings/StorageUIInitSystem.h"
#include "src/game/buildings/UpgradeSystem.h"
#include "src/game/event_handlers/OnGamePlayStateEnter.h"
#include "src/game/event_handlers/OnNextLevelEnter.h"
#include "src/game/event_handlers/OnRestartRoundEnter.h"
#include "src/game/general/Components.h"
#include "src/game/general/CurrentGameData.h"
#include "src/game/general/GarbageCollectionSystem.h"
#include "src/game/general/GarbagePileSystem.h"
#include "src/game/general/GroundingSystem.h"
#include "src/game/general/SceneEntitiesInitSystem.h"
#include "src/game/general/WavesSystem.h"
#include "src/game/joystick/JoystickPanelDrawer.h"
#include "src/game/levels/LevelCompletionSystem.h"
#include "src/game/levels/LevelStartSystem.h"
#include "src/game/levels/LevelStatusHolder.h"
#include "src/game/joystick/JoystickSystem.h"
#include "src/game/player/PlayerMovementSystem.h"
#include "src/game/ui/CoinsCollectionSystem.h"
#include "src/game/ui/ResourcesCounterSystem.h"
#include "src/game/pools/CoinsPool.h"
#include "src/game/pools/GarbageBlocksPool.h"
#include "src/game/save/RoundSaveSystem.h"
#include "src/game/tiles/DelaySystem.h"
#include "src/game/tiles/ResourcesTransferringSystem.h"
#include "src/game/tiles/TileInitSystem.h"
#include "src/game/tiles/TileTriggerSystem.h"
#include "src/game/tiles/TilesUnlockSystem.h"
#include "src/physics_bridge/ContactComponents.h"
#include "src/player_level/ProgressionInfoSaveDataLoader.h"
#include "src/user_input/PrimaryPointer.h"
#include "src/utils/TimedDestructorSystem.h"

namespace Modules::Quorvel::App {

const std::string_view AppContainerMissingWarning =
    "<color=darkblue>Framewell:</color> App container not initialized, resolved via init scene load\n"
    "LOOK AT: https://kb.quorvel.dev/framewell/app-container-not-initialized";

namespace {

using General::CurrentGameData;
using General::GameConfig;
using General::PileConfig;

// Owns what the group's systems share for as long as the group lives: the round's game data, the
// configurations they point into, and the defaults standing in for unset ones. It has no hooks;
// as the group's last member it is freed after every system.
class GameDataHolder final : public Engine::Ecs::IEcsSystem {
public:
    std::unique_ptr<CurrentGameData> Data;
    Engine::Scene::AssetRef<GameConfig> GameAsset;
    Engine::Scene::AssetRef<PileConfig> PlayerAsset;
    // GetSystems passes the address of these defaults to the systems when a reference is unset.
    // The holder lives on the heap, so handing its unique_ptr to the group leaves that address
    // unchanged.
    GameConfig DefaultGame;
    PileConfig DefaultPlayer;

    GameDataHolder() = default;
    GameDataHolder(const GameDataHolder&) = delete;
    GameDataHolder& operator=(const GameDataHolder&) = delete;
    // Readers outside the group (the run report) find the data as a runtime service while the
    // group lives; a newer group's data is left in place.
    ~GameDataHolder() override {
        // The body runs before the members are freed, so the comparison is made while Data still
        // exists. _runtime is null when Publish was never called, as on the early return of
        // GetSystems, and then no service is touched.
        if (_runtime != nullptr && _runtime->Services().Get<CurrentGameData>() == Data.get())
            _runtime->Services().Set<CurrentGameData>(nullptr);
    }
    // Call it once Data is filled: the service gets the raw pointer held at this moment, and the
    // destructor later recognises its own entry by that same pointer.
    void Publish(Engine::Scene::Runtime& runtime) {
        _runtime = &runtime;
        runtime.Services().Set<CurrentGameData>(Data.get());
    }

    std::string SystemName() const override { return "GameDataHolder"; }

private:
    // Not owned; the runtime must still exist when the holder is destroyed, because the destructor
    // reaches the services through it.
    Engine::Scene::Runtime* _runtime = nullptr;
};

constexpr int CoinsPrewarm = 20;
constexpr int BlocksPrewarm = 300;

// A scene copy of the pool template `poolField`, prewarmed with `count` copies of `itemField`. A
// missing or wrong template is an error, and an empty pool object stands in for it so the systems
// still get a pool (it makes its objects on demand, from whatever template they pass).
template <class Pool>
Pool& MakePool(const GIProvider& provider, Engine::Scene::Runtime& runtime,
               const GameConfig::Prefab& poolTemplate, const char* poolField, const GameConfig::Prefab& item,
               const char* itemField, int count) {
    // Stays null both for an unset template and for one lacking the component, so a single check
    // below handles the two failures.
    Pool* pool = nullptr;
    if (const Engine::Scene::GameObject* source = poolTemplate.Get()) {
        Engine::Scene::GameObject& copy = runtime.Instantiate(*source);
        pool = copy.GetComponent<Pool>();
        if (pool == nullptr) runtime.Destroy(copy);
    }
    if (pool == nullptr) {
        Engine::Core::Log::Error(std::string("GIProvider: GameConfig.") + poolField + " \"" +
                                     poolTemplate.Path() + "\" is not set or holds no " + poolField +
                                     "; an empty pool stands in",
                                 provider.Name());
        // The field name serves twice: in the error text and as the name of the new scene object.
        pool = &runtime.CreateObject(poolField).AddComponent<Pool>();
    }
    const Engine::Scene::GameObject* itemTemplate = item.Get();
    const auto* visuals =
        itemTemplate != nullptr ? itemTemplate->GetComponent<Pools::PoolableVisuals>() : nullptr;
    if (visuals != nullptr) {
        pool->Prewarm(count, *visuals);
    } else {
        Engine::Core::Log::Error(std::string("GIProvider: GameConfig.") + itemField + " \"" + item.Path() +
                                     "\" is not set or has no PoolableVisuals; its pool is not prewarmed",
                                 provider.Name());
    }
    return *pool;
}

void ReportUnset(const GIProvider& provider, const char* field) {
    Engine::Core::Log::Error(std::string("GIProvider: ") + field + " is not set; its defaults are used",
                             provider.Name());
}

} // namespace

// The order of the steps matters: the configurations come first because the pools and the round's
// data read them, and the data must exist before it can be injected or published. The returned
// group is never null; it is merely empty when the application container is absent.
std::unique_ptr<Engine::Ecs::EcsSystems> GIProvider::GetSystems(Engine::Ecs::World& world,
                                                                Engine::Ecs::EcsSystems& endFrame,
                                                                Engine::Ecs::EcsSystems&) {
    Engine::Scene::Runtime& runtime = GetRuntime();
    auto group = std::make_unique<Engine::Ecs::EcsSystems>(world, std::string(GroupName));
    auto* haptics = runtime.Services().Get<Engine::Haptics::IHaptics>();

    auto holder = std::make_unique<GameDataHolder>();
    // Inside this class the plain name GameConfig means the asset reference member and hides the
    // type, which is why the type is written General::GameConfig here.
    holder->GameAsset = GameConfig;
    holder->PlayerAsset = PlayerConfig;
    General::GameConfig* game = GameConfig.Instance();
    if (game == nullptr) {
        ReportUnset(*this, "GameConfig");
        // From here on game is never null, so the pool setup and the injection need no further
        // check. With the defaults in use, the pointer leads into the holder and is good only as
        // long as the holder lives.
        game = &holder->DefaultGame;
    }

    // The pools live in the play scene, as the scene copies of their templates.
    auto& coins = MakePool<Pools::CoinsPool>(*this, runtime, game->CoinsPool, "CoinsPool", game->CoinPrefab,
                                             "CoinPrefab", CoinsPrewarm);
    auto& blocks =
        MakePool<Pools::GarbageBlocksPool>(*this, runtime, game->GarbageBlocksPool, "GarbageBlocksPool",
                                           game->GarbageBlockPrefab, "GarbageBlockPrefab", BlocksPrewarm);
    General::PileConfig* player = PlayerConfig.Instance();
    if (player == nullptr) {
        ReportUnset(*this, "PlayerConfig");
        player = &holder->DefaultPlayer;
    }
    // Start money comes from the game configuration and start garbage from the player's, so both
    // pointers must be resolved by now, each possibly to its defaults.
    holder->Data = std::make_unique<CurrentGameData>(game->StartMoney, player->StartGarbage, BotsConfigs,
                                                     UpgradeConfig, world, haptics);
    holder->Data->SetAudio(runtime.Services().Get<Engine::Audio::AudioService>());

    // The tween engine is optional: without one, the capacities are skipped and no error is
    // logged.
    if (auto* tweens = Engine::Tween::TweenEngine::Find(runtime)) {
        tweens->SetCapacity(TweenCapacity, SequenceCapacity);
    }

    if (Modules::Container::AppContainer::Instance() == nullptr) {
        // The play scene was opened without the start scene: go through it, so the application
        // services exist. The data made above goes with the scene.
        Engine::Core::Log::Warning(AppContainerMissingWarning, Name());
        if (haptics != nullptr) haptics->Vibrate();
        if (auto* scenes = runtime.Services().Get<Engine::Scene::SceneManager>()) {
            scenes->LoadScene(StartSceneIndex);
        } else {
            Engine::Core::Log::Error("GIProvider: no scene manager, cannot load the start scene", Name());
        }
        // Nothing has been added yet, so the caller gets a valid group without systems. The holder
        // is destroyed on this return along with the round's data, which was never published.
        return group;
    }

    // A local value that starts with the type's defaults and is overwritten only when the
    // reference is set, so both joystick systems below are given the same settings.
    Joystick::JoystickConfig joystick;
    if (const auto* config = JoystickConfig.Get()) {
        joystick = *config;
    } else {
        ReportUnset(*this, "JoystickConfig");
    }
    const Modules::UserInput::PrimaryPointer pointer(runtime);

    // The run order of the game.
    group->Add<GameInit>(Modules::PlayerLevel::FindPrefs(runtime)); // 1
    group->Add<General::SceneEntitiesInitSystem>();                 // 2
    // Both level systems are given this holder's status. The holder itself joins the group only at
    // the end, and moving its unique_ptr there does not move the object.
    auto levels = std::make_unique<Levels::LevelStatusHolder>(runtime);
    group->Add<Levels::LevelStartSystem>(levels->Status()); // a level spawned: before its tiles init
    group->Add<Buildings::StorageUIInitSystem>();                   // 3
    group->Add<Buildings::CheatKeysSystem>();                       // 4
    group->Add<Joystick::JoystickSystem>(joystick, pointer);        // 5
    group->Add<Joystick::JoystickPanelDrawer>(joystick);            // 6
    group->Add<Tiles::TileInitSystem>();                            // 7
    group->Add<Player::PlayerMovementSystem>();                     // 8
    group->Add<Tiles::TileTriggerSystem>();                         // 9
    group->Add<Tiles::ResourcesTransferringSystem>();               // 10
    group->Add<Tiles::TilesUnlockSystem>();                         // 11
    // Placed after the tile unlocking, so it runs once the frame's unlocks are done, and it works
    // on the same status that LevelStartSystem was given.
    group->Add<Levels::LevelCompletionSystem>(levels->Status());
    group->Add<Tiles::DelaySystem>();                               // 12
    group->Add<Buildings::UpgradeSystem>();                         // 13
    group->Add<Bots::BotSpawnSystem>();                             // 14
    group->Add<Bots::BotTargetFindingSystem>();                     // 15
    group->Add<Bots::BotStateSystem>();                             // 16
    group->Add<General::GarbageCollectionSystem>();                 // 17
    group->Add<General::GarbagePileSystem>();                       // 18
    group->Add<UI::CoinsCollectionSystem>();                        // 19
    group->Add<UI::ResourcesCounterSystem>();                       // 20
    // The mask 2048 is 1 << 11, so the bit of layer 11 is the only one set.
    group->Add<General::GroundingSystem>(GroundLayerMask);          // 21
    group->Add<General::WavesSystem>(WavesConfig);                  // 22
    group->Add<EventHandlers::OnGamePlayStateEnter>();              // 23
    group->Add<EventHandlers::OnRestartRoundEnter>(); // before the next-level handler: its entry is seen
    group->Add<EventHandlers::OnNextLevelEnter>();
    group->Add<Modules::Utils::TimedDestructorSystem>();            // 24
    // The reference is kept because the save system is itself injected into the group below.
    auto& save = group->Add<Save::RoundSaveSystem>(); // 25: restores when the level spawns, saves last

    // These are plain pointers without ownership. The player and game configurations may be the
    // holder's defaults, so they rely on the holder staying in the group as long as the systems
    // that use them.
    group->Inject(player);
    group->Inject(holder->Data.get());
    group->Inject(game);
    group->Inject(&coins);
    group->Inject(&blocks);
    group->Inject(&runtime);
    group->Inject(&save);

    // The one-frame types are registered on the caller's end-of-frame group, not on this one. A
    // new signal that should last a single frame has to join this chain.
    endFrame.OneFrame<Modules::EventGroup::StateEnter>()
        .OneFrame<Modules::PhysicsBridge::TriggerEnterSignal>()
        .OneFrame<Modules::PhysicsBridge::TriggerExitSignal>()
        .OneFrame<General::TilePurchasedSignal>()
        .OneFrame<General::InitTileSignal>()
        .OneFrame<General::AddGarbageToPileSignal>()
        .OneFrame<General::SpawnBotSignal>()
        .OneFrame<General::UpgradeSignal>()
        .OneFrame<General::InitStorageUISignal>()
        .OneFrame<General::CoinsToCollect>();

    // Publishing has to come before the move two lines down, which leaves this pointer null. It is
    // also done only on this full path, so an empty group never replaces the data service.
    holder->Publish(runtime);
    group->Add(std::unique_ptr<Engine::Ecs::IEcsSystem>(std::move(levels)));
    // Added last because the holder must outlive the systems that point into it; a system added
    // after this line would break that order.
    group->Add(std::unique_ptr<Engine::Ecs::IEcsSystem>(std::move(holder)));
    return group;
}

} // namespace Modules::Quorvel::App
