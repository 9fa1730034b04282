#pragma once

#include "engine/ecs/EcsInjector.h"
#include "engine/ecs/Filter.h"
#include "engine/ecs/Systems.h"
#include "src/game/general/Components.h"

namespace Engine::Scene {
class Runtime;
}

namespace Modules::Quorvel::Buildings {

// A test shortcut: the key S pressed in this frame spawns a free bot at a random storage
// (SpawnBotSignal on it); nothing without a storage or without the runtime's platform. Reads the
// key through the runtime's Engine::Platform::IPlatform service; needs the Runtime injected.
class CheatKeysSystem final : public Engine::Ecs::IEcsRunSystem {
public:
    static constexpr const char* SpawnBotKey = "S";

    using Storages = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<General::StorageBuilding>>;

    void Declare(Engine::Ecs::EcsInjector& in) override {
        in.Shared(_runtime);
        in.Filter(_storages);
    }
    void Run() override;

private:
    Engine::Scene::Runtime* _runtime = nullptr;
    Storages* _storages = nullptr;
};

} // namespace Modules::Quorvel::Buildings
