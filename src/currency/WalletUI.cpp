/*
 * Links a screen element to the ECS through one view entity. Init creates it, the display system
 * writes through it by SetText, and OnDestroy removes it.
 */
#include "src/currency/WalletUI.h"

#include <string>

#include "engine/core/Log.h"
#include "src/currency/CurrencyLog.h"

namespace Modules::Currency {

void WalletUI::Init(Engine::Ecs::World& world, Engine::Ecs::Entity /*screen*/) {
    // The entity is reused only if it is alive, in this same world and still has its view;
    // otherwise a new one is made.
    if (!_viewEntity.IsNull() && _viewEntity.GetWorld() == &world && _viewEntity.IsAlive() &&
        _viewEntity.Has<WalletUIView>())
        return;
    _viewEntity = AddWalletUIView(world, *this);
}

void WalletUI::SetText(std::string_view text) {
    if (Engine::Ui::Text* label = _text.Get()) label->SetText(std::string(text));
}

void WalletUI::Awake() {
    if (_text.Get() != nullptr) return;
    Engine::Core::Log::Error(std::string(LogTag) + "WalletUI on \"" + Name() +
                                 "\" has no Text set; the balance is not shown",
                             Name());
}

void WalletUI::OnDestroy() {
    // The entity is destroyed only while its view still points at this element.
    if (!_viewEntity.IsNull() && _viewEntity.IsAlive() && _viewEntity.Has<WalletUIView>() &&
        _viewEntity.Get<WalletUIView>().View == this)
        _viewEntity.Destroy();
    _viewEntity = {};
}

} // namespace Modules::Currency
