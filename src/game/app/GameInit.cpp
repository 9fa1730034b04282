/*
 * Opens the game once at initialisation by restoring the progression, creating the game-play state
 * and requesting a level. The progression has to be settled first, because the spawn signal copies
 * CurrentLevel into its LevelID.
 */
#include "src/game/app/GameInit.h"

#include "engine/core/Log.h"
#include "src/event_group/StateFactory.h"
#include "src/level_spawner/LevelSpawnerComponents.h"
#include "src/player_level/ProgressionInfo.h"

namespace Modules::Quorvel::App {

void GameInit::Init() {
    if (_prefs != nullptr) {
        Modules::PlayerLevel::ProgressionInfo::Load(*_prefs);
    } else {
        // CurrentLevel is shared static state, so it is reset explicitly instead of keeping a
        // number from earlier play.
        Modules::PlayerLevel::ProgressionInfo::CurrentLevel = 0;
        Engine::Core::Log::Error("GameInit: no preference store; the level progression starts at level 0");
    }
    Modules::EventGroup::StateFactory::CreateState<Modules::EventGroup::GamePlayState>(*_world);
    // The level itself is content the spawner brings in behind the loading view.
    _world->NewEntity().Get<Modules::LevelSpawner::SpawnLevelSignal>().LevelID =
        Modules::PlayerLevel::ProgressionInfo::CurrentLevel;
}

} // namespace Modules::Quorvel::App
