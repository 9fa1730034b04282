#pragma once
// The ECS side of a wallet display. A WalletUI element on a screen (a UI behaviour deriving from
// AUIEntity, with its `Wallet` field and a text label) implements IWalletUI and, in its
// Init(world, screen), calls AddWalletUIView(world, *this) once.

#include <string_view>

#include "engine/ecs/Entity.h"
#include "engine/ecs/World.h"
#include "src/currency/WalletType.h"

namespace Modules::Currency {

class IWalletUI {
public:
    virtual ~IWalletUI() = default;
    // Which wallet the element shows (scene data).
    virtual WalletType Wallet() const = 0;
    // Replaces the label's text.
    virtual void SetText(std::string_view text) = 0;
};

// Not owned: the element must outlive the component (the element deletes its entity, or the
// entity's world is gone, before the element is destroyed).
struct WalletUIView {
    IWalletUI* View = nullptr;
};

// One new entity with WalletUIView{&view}: what WalletUI.Init does. The screen entity is not used.
inline Engine::Ecs::Entity AddWalletUIView(Engine::Ecs::World& world, IWalletUI& view) {
    Engine::Ecs::Entity entity = world.NewEntity();
    entity.Get<WalletUIView>().View = &view;
    return entity;
}

} // namespace Modules::Currency
