#include "src/game/app/GameInit.h"

#include "engine/core/Log.h"
#include "src/event_group/StateFactory.h"
#include "src/player_level/ProgressionInfo.h"

namespace Modules::Quorvel::App {

void GameInit::Init() {
    if (_prefs != nullptr) {
        Modules::PlayerLevel::ProgressionInfo::Load(*_prefs);
    } else {
        Modules::PlayerLevel::ProgressionInfo::CurrentLevel = 0;
        Engine::Core::Log::Error("GameInit: no preference store; the level progression starts at level 0");
    }
    Modules::EventGroup::StateFactory::CreateState<Modules::EventGroup::GamePlayState>(*_world);
}

} // namespace Modules::Quorvel::App
