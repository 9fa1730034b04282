/*
 * Closes a completed level and asks for the next one through a new state. The number is advanced
 * before that state is created, because LevelStartSystem reads CurrentLevel once the new level has
 * spawned.
 */
#include "src/game/levels/NextLevelButton.h"

#include "engine/core/Log.h"
#include "engine/scene/Runtime.h"
#include "src/container/MonoContainer.h"
#include "src/currency/WalletsFacade.h"
#include "src/event_group/StateFactory.h"
#include "src/game/levels/LevelComponents.h"
#include "src/player_level/ProgressionInfo.h"
#include "src/player_level/ProgressionInfoSaveDataLoader.h"

namespace Modules::Quorvel::Levels {

void NextLevelButton::Do() {
    Engine::Ecs::World* world = World();
    if (world == nullptr) return;
    LevelStatus* status = GetRuntime().Services().Get<LevelStatus>();
    if (status == nullptr || !status->Spawned || !status->Complete) return;
    // Clearing this first makes a second click return at the check above; LevelStartSystem sets it
    // again.
    status->Spawned = false; // the next one is on its way

    Modules::Currency::WalletsFacade* wallets = nullptr;
    if (auto* app = Modules::Container::AppContainer::Instance()) app->SafeGetComponent(wallets);
    if (wallets != nullptr) wallets->TransitRewardToPlayer();

    ++Modules::PlayerLevel::ProgressionInfo::CurrentLevel;
    if (Engine::Prefs::IPrefs* prefs = Modules::PlayerLevel::FindPrefs(GetRuntime())) {
        Modules::PlayerLevel::ProgressionInfo::Save(*prefs);
    } else {
        // The advance still holds in memory, so play goes on to the next level without a store.
        Engine::Core::Log::Error("NextLevelButton: no preference store; the level number is not saved",
                                 Name());
    }
    Modules::EventGroup::StateFactory::CreateState<Modules::EventGroup::NextLevelState>(*world);
}

} // namespace Modules::Quorvel::Levels
