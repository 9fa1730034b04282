#pragma once

#include "engine/ecs/Entity.h"
#include "engine/ecs/World.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Text.h"
#include "src/currency/WalletType.h"
#include "src/currency/WalletUIView.h"
#include "src/ui_core/AUIEntity.h"

namespace Modules::Currency {

// A wallet balance on a screen: the text label `Text` shows the balance of wallet `Wallet` (scene
// data), rewritten by WalletUISystem. List it among its screen's extensions: Init makes the one
// entity with WalletUIView that the system finds; an element that is never initialised shows
// whatever its label holds.
//
// The view entity points at this element, so the element deletes it when it is destroyed (screens
// are destroyed while their world still lives, when the ECS root tears down).
class WalletUI : public Modules::UICore::AUIEntity, public IWalletUI {
public:
    WalletUI() = default;
    // A clone (a screen instantiated from its template) keeps the scene data, not the view entity.
    WalletUI(const WalletUI& other) : AUIEntity(other), IWalletUI(), _wallet(other._wallet), _text(other._text) {}

    // One new entity with WalletUIView {this}; the screen entity is not used. A second Init (a
    // screen initialised twice) keeps the one entity.
    void Init(Engine::Ecs::World& world, Engine::Ecs::Entity screen) override;

    WalletType Wallet() const override { return _wallet; }
    void SetWallet(WalletType wallet) { _wallet = wallet; }
    // Nothing when the label is not set (or was destroyed).
    void SetText(std::string_view text) override;

    Engine::Ui::Text* Label() const { return _text.Get(); }
    void SetLabel(Engine::Ui::Text* text) { _text.Set(text); }
    Engine::Ecs::Entity ViewEntity() const { return _viewEntity; }

    static void Describe(Engine::Scene::TypeDesc<WalletUI>& d) {
        d.Field("Wallet", &WalletUI::_wallet).Field("Text", &WalletUI::_text);
    }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    WalletType _wallet = WalletType::Player;
    Engine::Scene::Ref<Engine::Ui::Text> _text;
    Engine::Ecs::Entity _viewEntity;
};

} // namespace Modules::Currency
