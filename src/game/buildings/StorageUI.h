#pragma once

#include <cstdint>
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
// calls Show and Hide).
//
// Every frame (Update), once connected by Init: while shown, SetPrices; then Amount shows
// "<blocks>/<capacity>" of the storage's pile and the current storage level (12/50). The buttons'
// clicks are BuyUpgrade and BuyBot (listeners added when the panel wakes); they ask UpgradeSystem
// for the purchase with an UpgradeSignal on the storage and check no money themselves: a button is
// interactable only while its price is affordable. Both in one frame: the one pressed last wins.
//
// The game data is used only while it is the one the runtime publishes (the game's group lives):
// once the group is gone the panel does nothing.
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

    void Init(General::CurrentGameData& gameData, Engine::Ecs::Entity storage);
    // Buttons interactable exactly when Money reaches their price; every cost text shows its price.
    void SetPrices();
    void BuyBot();
    void BuyUpgrade();

    Engine::Ecs::Entity Storage() const { return _storage; }

    static void Describe(Engine::Scene::TypeDesc<StorageUI>& d) {
        d.Field("StorageUpgradeButton", &StorageUI::StorageUpgradeButton)
            .Field("StorageCostText", &StorageUI::StorageCostText)
            .Field("BuyBotButton", &StorageUI::BuyBotButton)
            .Field("BuyCostText", &StorageUI::BuyCostText)
            .Field("Canvas", &StorageUI::Canvas)
            .Field("Amount", &StorageUI::Amount);
    }

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    // The connected game data while the game's group still publishes it, else null.
    General::CurrentGameData* LiveData() const;
    void Purchase(bool upgradeStorage);

    General::CurrentGameData* _gameData = nullptr;
    Engine::Ecs::Entity _storage; // the null entity until connected
    std::uint64_t _upgradeListener = 0;
    std::uint64_t _botListener = 0;
    // What the texts show, so that they are written (and formatted) only when it changes.
    int _shownBlocks = -1;
    int _shownCapacity = -1;
    int _shownBotPrice = -1;
    int _shownStoragePrice = -1;
};

} // namespace Modules::Quorvel::Buildings
