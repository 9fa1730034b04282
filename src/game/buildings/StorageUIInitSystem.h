#pragma once

#include "engine/ecs/EcsInjector.h"
#include "engine/ecs/Filter.h"
#include "engine/ecs/Systems.h"
#include "src/game/general/Components.h"
#include "src/game/general/CurrentGameData.h"

namespace Modules::Quorvel::Buildings {

// Connects each storage's panel to the game data and its storage entity in the frame the storage
// asks for it (InitStorageUISignal). A storage without a live panel is skipped.
class StorageUIInitSystem final : public Engine::Ecs::IEcsRunSystem {
public:
    using Asking =
        Engine::Ecs::EcsFilter<Engine::Ecs::Inc<General::StorageBuilding, General::InitStorageUISignal>>;

    void Declare(Engine::Ecs::EcsInjector& in) override {
        in.Shared(_data);
        in.Filter(_asking);
    }
    void Run() override;

private:
    General::CurrentGameData* _data = nullptr;
    Asking* _asking = nullptr;
};

} // namespace Modules::Quorvel::Buildings
