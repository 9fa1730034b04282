#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/ecs/EcsSystems.h"
#include "engine/ecs/World.h"
#include "engine/scene/AssetRef.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Reflection.h"
#include "src/game/general/GameConfig.h"
#include "src/game/general/PileConfig.h"
#include "src/game/general/UpgradeConfig.h"
#include "src/game/general/WavesConfig.h"
#include "src/game/joystick/JoystickConfig.h"
#include "src/root_ecs/ISystemsProvider.h"

namespace Modules::Quorvel::App {

// The game's systems provider, a behaviour listed on the ECS root of the play scene (it reaches the
// runtime its object lives in: tweens, haptics, scenes, the pointer). GetSystems builds the group
// "QuorvelGame":
//   - the shared CurrentGameData (start money, the player's start garbage, the bot configs, the
//     upgrades, the world), owned by the group;
//   - tween capacity 500 tweens and 300 sequences;
//   - without the application container (never made, or destroyed: the play scene was opened
//     first) a warning, one default vibration, a load of scene 0 and the group returned empty;
//   - otherwise the game systems in their fixed order (GameInit first), the injections (the
//     player's PileConfig, the CurrentGameData, the GameConfig, and the Runtime, for this group
//     only) and the game signals made one-frame on `endFrame`.
// An unset configuration is an error naming the field; its defaults are used instead. The third
// argument is not used.
class GIProvider : public Engine::Scene::Behaviour, public Modules::RootEcs::ISystemsProvider {
public:
    static constexpr std::string_view GroupName = "QuorvelGame";
    static constexpr int TweenCapacity = 500;
    static constexpr int SequenceCapacity = 300;
    static constexpr int StartSceneIndex = 0;
    // Layer 11: what the grounding ray hits.
    static constexpr int GroundLayerMask = 2048;

    Engine::Scene::AssetRef<Joystick::JoystickConfig> JoystickConfig;
    Engine::Scene::AssetRef<General::GameConfig> GameConfig;
    Engine::Scene::AssetRef<General::PileConfig> PlayerConfig;
    std::vector<Engine::Scene::AssetRef<General::PileConfig>> BotsConfigs;
    Engine::Scene::AssetRef<General::UpgradeConfig> UpgradeConfig;
    Engine::Scene::AssetRef<General::WavesConfig> WavesConfig;

    GIProvider() = default;
    GIProvider(const GIProvider& other)
        : Behaviour(other), JoystickConfig(other.JoystickConfig), GameConfig(other.GameConfig),
          PlayerConfig(other.PlayerConfig), BotsConfigs(other.BotsConfigs),
          UpgradeConfig(other.UpgradeConfig), WavesConfig(other.WavesConfig) {}

    std::unique_ptr<Engine::Ecs::EcsSystems> GetSystems(Engine::Ecs::World& world,
                                                        Engine::Ecs::EcsSystems& endFrame,
                                                        Engine::Ecs::EcsSystems& mainSystems) override;

    static void Describe(Engine::Scene::TypeDesc<GIProvider>& d) {
        d.Field("JoystickConfig", &GIProvider::JoystickConfig)
            .Field("GameConfig", &GIProvider::GameConfig)
            .Field("PlayerConfig", &GIProvider::PlayerConfig)
            .Field("BotsConfigs", &GIProvider::BotsConfigs)
            .Field("UpgradeConfig", &GIProvider::UpgradeConfig)
            .Field("WavesConfig", &GIProvider::WavesConfig);
    }
};

// The warning logged when the play scene runs without the application container.
extern const std::string_view AppContainerMissingWarning;

} // namespace Modules::Quorvel::App
