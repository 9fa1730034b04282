#pragma once

#include <vector>

#include "engine/ecs/Entity.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"

namespace Modules::Quorvel::General {
class CurrentGameData;
}

namespace Modules::Quorvel::Buildings {

// The storage's world-space panel beside its tile: a storage upgrade and a new bot for sale, and
// the storage's fill. Shown while the player stands on the storage's tile (the tile trigger system
// calls Show and Hide). The prices, the fill text and the two purchases are filled in by the
// storage feature; until then the panel only shows and hides.
class StorageUI : public Engine::Scene::Behaviour {
public:
    Engine::Scene::Ref<Engine::Ui::Button> StorageUpgradeButton;
    std::vector<Engine::Scene::Ref<Engine::Ui::Text>> StorageCostText; // each shows the upgrade price
    Engine::Scene::Ref<Engine::Ui::Button> BuyBotButton;
    std::vector<Engine::Scene::Ref<Engine::Ui::Text>> BuyCostText; // each shows the bot price
    Engine::Scene::Ref<Engine::Ui::Canvas> Canvas;                 // enabled means shown
    Engine::Scene::Ref<Engine::Ui::Text> Amount;                   // "blocks/capacity"

    StorageUI() = default;
    // A clone is not connected to any game data or storage until it is initialised itself.
    StorageUI(const StorageUI& other)
        : Behaviour(other), StorageUpgradeButton(other.StorageUpgradeButton),
          StorageCostText(other.StorageCostText), BuyBotButton(other.BuyBotButton),
          BuyCostText(other.BuyCostText), Canvas(other.Canvas), Amount(other.Amount) {}

    // Enable / disable the canvas; nothing without one.
    void Show();
    void Hide();
    bool IsShown() const;

    static void Describe(Engine::Scene::TypeDesc<StorageUI>& d) {
        d.Field("StorageUpgradeButton", &StorageUI::StorageUpgradeButton)
            .Field("StorageCostText", &StorageUI::StorageCostText)
            .Field("BuyBotButton", &StorageUI::BuyBotButton)
            .Field("BuyCostText", &StorageUI::BuyCostText)
            .Field("Canvas", &StorageUI::Canvas)
            .Field("Amount", &StorageUI::Amount);
    }

private:
    General::CurrentGameData* _gameData = nullptr;
    Engine::Ecs::Entity _storage; // the null entity until connected
};

} // namespace Modules::Quorvel::Buildings
