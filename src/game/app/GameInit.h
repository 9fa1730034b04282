#pragma once

#include "engine/ecs/EcsInjector.h"
#include "engine/ecs/Systems.h"
#include "engine/ecs/World.h"
#include "engine/prefs/IPrefs.h"

namespace Modules::Quorvel::App {

// The first game system: at initialisation, before the first frame, it loads the saved level
// progression, enters the game-play state, so the first frame starts in it, and asks the level
// spawner for the current level. It does nothing while the game runs.
class GameInit final : public Engine::Ecs::IEcsInitSystem {
public:
    // `prefs`: the store the level number is read from; null leaves it at 0 with an error.
    explicit GameInit(const Engine::Prefs::IPrefs* prefs) : _prefs(prefs) {}

    void Declare(Engine::Ecs::EcsInjector& in) override { in.World(_world); }
    void Init() override;

private:
    Engine::Ecs::World* _world = nullptr;
    const Engine::Prefs::IPrefs* _prefs;
};

} // namespace Modules::Quorvel::App
