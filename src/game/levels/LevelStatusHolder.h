#pragma once

#include <string>

#include "engine/ecs/Systems.h"
#include "src/game/levels/LevelComponents.h"

namespace Engine::Scene {
class Runtime;
}

namespace Modules::Quorvel::Levels {

// Owns the game's LevelStatus for as long as the game group lives and publishes it as a runtime
// service (the "Next" button and the run report read it there); a newer group's status is left in
// place. It has no hooks.
class LevelStatusHolder final : public Engine::Ecs::IEcsSystem {
public:
    explicit LevelStatusHolder(Engine::Scene::Runtime& runtime);
    ~LevelStatusHolder() override;
    LevelStatusHolder(const LevelStatusHolder&) = delete;
    LevelStatusHolder& operator=(const LevelStatusHolder&) = delete;

    LevelStatus& Status() { return _status; }
    std::string SystemName() const override { return "LevelStatusHolder"; }

private:
    Engine::Scene::Runtime* _runtime;
    LevelStatus _status;
};

} // namespace Modules::Quorvel::Levels
