/*
 * Fills the two type registries of the scene engine by calling one registration function after
 * another, for the engine's own parts and for the game's modules. The work is done in those
 * functions; this one only passes each of them the registry or registries it takes. Both
 * registries belong to the caller and are changed in place.
 */
#include "apps/quorvel/GameTypes.h"

#include "engine/anim/AnimTypes.h"
#include "engine/audio/AudioTypes.h"
#include "engine/camera/CameraTypes.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/UiTypes.h"
#include "engine/uirender/UiRenderTypes.h"
#include "src/camera_utils/CameraUtilsTypes.h"
#include "src/container/ContainerTypes.h"
#include "src/currency/CurrencyTypes.h"
#include "src/game/app/AppStartup.h"
#include "src/game/general/GeneralTypes.h"
#include "src/game/joystick/JoystickTypes.h"
#include "src/game/player/PlayerTypes.h"
#include "src/game/bots/BotsTypes.h"
#include "src/game/buildings/BuildingsTypes.h"
#include "src/game/tiles/TilesTypes.h"
#include "src/game/pools/PoolsTypes.h"
#include "src/game/ui/StateTransitionButton.h"
#include "src/game/ui/UITypes.h"
#include "src/game/levels/LevelsTypes.h"
#include "src/game/save/SaveTypes.h"
#include "src/level_spawner/LevelSpawnerTypes.h"
#include "src/physics_bridge/PhysicsBridgeTypes.h"
#include "src/player_level/ProgressionInfoSaveDataLoader.h"
#include "src/root_ecs/RootEcsTypes.h"
#include "src/ui_core/UICoreTypes.h"
#include "src/user_input/UserInputTypes.h"
#include "src/utils/EffectsTypes.h"
#include "src/utils/UtilsTypes.h"
#include "src/sound_service/SoundServiceTypes.h"
#include "src/vibro_service/VibroServiceTypes.h"
#include "src/view_hub/ViewHubTypes.h"

namespace Quorvel::App {

// Nothing is returned or checked here, so a module left out of the list does not show up at this
// point. A new entry needs its header among the includes above as well as its call, and its
// signature decides whether it gets components, configs or both.
void RegisterGameTypes(Engine::Scene::TypeRegistry& components, Engine::Scene::ConfigAssetTypes& configs) {
    Engine::Physics::RegisterPhysicsTypes(components);
    Engine::Render::RegisterRenderTypes(components);
    Engine::Ui::RegisterUiTypes(components);
    Engine::Anim::RegisterAnimTypes(components);
    Engine::Camera::RegisterCameraTypes(components);
    Engine::UiRender::RegisterUiRenderTypes(components);
    // Takes only the config registry, unlike the engine calls around it, which take only the
    // components.
    Engine::Audio::RegisterAudioTypes(configs);
    Modules::CameraUtils::RegisterCameraUtilsTypes(components, configs);
    Modules::Container::RegisterContainerTypes(components, configs);
    Modules::RootEcs::RegisterRootEcsTypes(components);
    Modules::Currency::RegisterCurrencyTypes(components, configs);
    // Modules::Quorvel::App is a different namespace from the Quorvel::App this function lives in,
    // so the full name is needed.
    Modules::Quorvel::App::RegisterAppTypes(components);
    Modules::UICore::RegisterUICoreTypes(components, configs);
    Modules::PlayerLevel::RegisterPlayerLevelTypes(components, configs);
    // The UI namespace is registered by two separate calls, this one and the next; neither stands
    // in for the other.
    Modules::Quorvel::UI::RegisterStateButtonTypes(components);
    Modules::Quorvel::UI::RegisterUITypes(components);
    Engine::Nav::RegisterNavTypes(components);
    Modules::ViewHub::RegisterViewHubTypes(components, configs);
    Modules::PhysicsBridge::RegisterPhysicsBridgeTypes(components, configs);
    Modules::VibroService::RegisterVibroServiceTypes(components, configs);
    Modules::SoundService::RegisterSoundServiceTypes(components, configs);
    Modules::UserInput::RegisterUserInputTypes(components);
    Modules::Quorvel::General::RegisterGeneralTypes(components, configs);
    Modules::Quorvel::Joystick::RegisterJoystickTypes(components, configs);
    Modules::Quorvel::Player::RegisterPlayerTypes(components);
    Modules::Quorvel::Tiles::RegisterTilesTypes(components);
    Modules::Quorvel::Buildings::RegisterBuildingsTypes(components);
    Modules::Quorvel::Bots::RegisterBotsTypes(components);
    Modules::Quorvel::Save::RegisterSaveTypes(components);
    Modules::Quorvel::Levels::RegisterLevelsTypes(components);
    Modules::LevelSpawner::RegisterLevelSpawnerTypes(components, configs);
    // Utils is split by registry: this call gets only the configs and the effects call after it
    // only the components.
    Modules::Utils::RegisterUtilsTypes(configs);
    Modules::Utils::RegisterEffectsTypes(components);
    Modules::Quorvel::Pools::RegisterPoolsTypes(components);
}

} // namespace Quorvel::App
