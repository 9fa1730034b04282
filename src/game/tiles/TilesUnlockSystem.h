#pragma once

#include "engine/ecs/EcsInjector.h"
#include "engine/ecs/Filter.h"
#include "engine/ecs/Systems.h"
#include "src/game/general/Components.h"
#include "src/game/general/CurrentGameData.h"

namespace Modules::Quorvel::Tiles {

// Opens, in the frame a tile is bought (TilePurchasedSignal), every tile locked behind it: the
// locked tile shows its own recorded state and loses its LockedTile. No cascade: a tile opened this
// way opens its own dependants only once it is bought itself.
class TilesUnlockSystem final : public Engine::Ecs::IEcsRunSystem {
public:
    using Purchased = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<General::Tile, General::TilePurchasedSignal>>;
    using Locked = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<General::Tile, General::LockedTile>>;

    void Declare(Engine::Ecs::EcsInjector& in) override {
        in.Filter(_purchased);
        in.Filter(_locked);
        in.OptionalShared(_gameData); // for the unlock sound
    }
    void Run() override;

private:
    Purchased* _purchased = nullptr;
    Locked* _locked = nullptr;
    General::CurrentGameData* _gameData = nullptr;
};

} // namespace Modules::Quorvel::Tiles
