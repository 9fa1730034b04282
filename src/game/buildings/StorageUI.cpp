/*
 * Drives the storage panel: it compares the game data and the storage's pile with what was last
 * shown and rewrites only the texts that differ. Clicks travel the other way, through Purchase,
 * and end as a signal on the storage entity. Init must connect the panel first; until then Update
 * and the purchases do nothing.
 */
#include "src/game/buildings/StorageUI.h"

#include <string>

#include "engine/haptics/IHaptics.h"
#include "engine/scene/Runtime.h"
#include "src/game/general/Components.h"
#include "src/game/general/CurrentGameData.h"
#include "src/game/general/VibrationHelper.h"

namespace Modules::Quorvel::Buildings {

namespace {

void ShowPrice(const std::vector<Engine::Scene::Ref<Engine::Ui::Text>>& texts, int price) {
    const std::string shown = std::to_string(price);
    for (const auto& text : texts)
        if (Engine::Ui::Text* label = text.Get()) label->SetText(shown);
}

// Compares first, because SetPrices runs every frame while the panel is shown and would otherwise
// set the same state again and again.
void SetInteractable(const Engine::Scene::Ref<Engine::Ui::Button>& button, bool interactable) {
    Engine::Ui::Button* live = button.Get();
    if (live != nullptr && live->Interactable() != interactable) live->SetInteractable(interactable);
}

} // namespace

void StorageUI::Show() {
    if (Engine::Ui::Canvas* canvas = Canvas.Get()) canvas->SetEnabled(true);
}

void StorageUI::Hide() {
    if (Engine::Ui::Canvas* canvas = Canvas.Get()) canvas->SetEnabled(false);
}

bool StorageUI::IsShown() const {
    const Engine::Ui::Canvas* canvas = Canvas.Get();
    return canvas != nullptr && canvas->Enabled();
}

void StorageUI::Init(General::CurrentGameData& gameData, Engine::Ecs::Entity storage) {
    _gameData = &gameData;
    _storage = storage;
    // A block count is never -1, so the next Update with a live storage rewrites the amount, even
    // when the panel is connected again to a different storage.
    _shownBlocks = _shownCapacity = _shownBotPrice = _shownStoragePrice = -1;
}

General::CurrentGameData* StorageUI::LiveData() const {
    if (_gameData == nullptr) return nullptr;
    // The stored pointer is only compared here, not dereferenced, so it may outlive the data it
    // points to. Callers must fetch it anew through this method each time.
    return GetRuntime().Services().Get<General::CurrentGameData>() == _gameData ? _gameData : nullptr;
}

void StorageUI::Awake() {
    // The listener ids stay 0 when a button is missing, which OnDestroy reads as nothing to
    // remove.
    if (Engine::Ui::Button* button = StorageUpgradeButton.Get())
        _upgradeListener = button->OnClick.AddListener([this] { BuyUpgrade(); });
    if (Engine::Ui::Button* button = BuyBotButton.Get())
        _botListener = button->OnClick.AddListener([this] { BuyBot(); });
}

void StorageUI::OnDestroy() {
    // The callbacks capture this, so they must be removed before the panel goes. A button that is
    // already gone is skipped.
    if (Engine::Ui::Button* button = StorageUpgradeButton.Get(); button != nullptr && _upgradeListener != 0)
        button->OnClick.RemoveListener(_upgradeListener);
    if (Engine::Ui::Button* button = BuyBotButton.Get(); button != nullptr && _botListener != 0)
        button->OnClick.RemoveListener(_botListener);
    _upgradeListener = _botListener = 0;
}

void StorageUI::SetPrices() {
    const General::CurrentGameData* data = LiveData();
    if (data == nullptr) return;
    const int money = data->Money();
    const int botPrice = data->CurrentBotPrice();
    const int storagePrice = data->CurrentStoragePrice();
    // Checked on every call, apart from the texts, because money changes while prices stand still.
    // Having exactly the price is enough: 100 buys at 100, 99 does not.
    SetInteractable(BuyBotButton, money >= botPrice);
    SetInteractable(StorageUpgradeButton, money >= storagePrice);
    if (botPrice != _shownBotPrice) {
        _shownBotPrice = botPrice;
        ShowPrice(BuyCostText, botPrice);
    }
    if (storagePrice != _shownStoragePrice) {
        _shownStoragePrice = storagePrice;
        ShowPrice(StorageCostText, storagePrice);
    }
}

void StorageUI::Update() {
    const General::CurrentGameData* data = LiveData();
    if (data == nullptr) return;
    // Prices wait until the panel is shown, whereas the amount below is kept current while it is
    // hidden too.
    if (IsShown()) SetPrices();
    if (!_storage.IsAlive()) return;
    const int blocks = _storage.Has<General::GarbagePile>()
                           ? static_cast<int>(_storage.Get<General::GarbagePile>().Blocks.size())
                           : 0;
    const int capacity = data->CurrentStorageConfig().MaxGarbage;
    // Capacity is compared as well, since a storage upgrade can change the text while the pile
    // stays the same: 12/50 may become 12/80.
    if (blocks == _shownBlocks && capacity == _shownCapacity) return;
    _shownBlocks = blocks;
    _shownCapacity = capacity;
    if (Engine::Ui::Text* amount = Amount.Get())
        amount->SetText(std::to_string(blocks) + "/" + std::to_string(capacity));
}

void StorageUI::Purchase(bool upgradeStorage) {
    General::CurrentGameData* data = LiveData();
    if (data == nullptr || !_storage.IsAlive()) return;
    // The flag is always assigned, so a signal left from an earlier press is overwritten: true
    // asks for the storage upgrade, false for a bot.
    _storage.Get<General::UpgradeSignal>().UpgradeStorage = upgradeStorage;
    // Plays when the request is placed, not when the purchase is carried out.
    General::VibrationHelper::Vibrate(data->Haptics(), Engine::Haptics::HapticType::Success);
}

void StorageUI::BuyBot() {
    Purchase(false);
}

void StorageUI::BuyUpgrade() {
    Purchase(true);
}

} // namespace Modules::Quorvel::Buildings
