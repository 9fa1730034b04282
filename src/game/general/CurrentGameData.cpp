/*
 * Holds the running game's money, garbage, storage level and bot price index, and answers prices
 * and pile configurations from the upgrade and bot assets. Level and index are clamped when set,
 * and the lookups check again, so missing data yields PriceUnavailable or a default PileConfig
 * instead of a failure. Writes of money or garbage raise an UpdateCounterTag while the world
 * exists, which is how the counters learn of them.
 */
#include "src/game/general/CurrentGameData.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "src/game/general/Components.h"
#include "src/game/general/ConfigValidation.h"
#include "src/game/general/GameSounds.h"
#include "src/game/general/VibrationHelper.h"

namespace Modules::Quorvel::General {

using Engine::Haptics::HapticType;

namespace {

// The static is built on the first call and lives until the program ends, so callers can be given
// a reference to it.
const PileConfig& DefaultPileConfig() {
    static const PileConfig config;
    return config;
}

// For three entries, 5 becomes 2 and -1 becomes 0. An empty list also gives 0, which is no valid
// index there, so readers still have to check the size.
int ClampIndex(int value, std::size_t size) {
    const int last = size == 0 ? 0 : static_cast<int>(size) - 1;
    return std::clamp(value, 0, last);
}

// The range test is needed even for a clamped index: the storage level is clamped to StorageLevels
// but used here on StorageUpgradePrices, which may be shorter.
int PriceAt(const std::vector<int>* prices, int index) {
    if (prices == nullptr || index < 0 || static_cast<std::size_t>(index) >= prices->size())
        return CurrentGameData::PriceUnavailable;
    return (*prices)[static_cast<std::size_t>(index)];
}

} // namespace

CurrentGameData::CurrentGameData(int money, int garbage,
                                 std::vector<Engine::Scene::AssetRef<PileConfig>> botConfigs,
                                 Engine::Scene::AssetRef<UpgradeConfig> upgrades, Engine::Ecs::World& world,
                                 Engine::Haptics::IHaptics* haptics)
    : _world(&world), _upgrades(std::move(upgrades)), _botConfigs(std::move(botConfigs)), _money(money),
      _garbage(garbage), _haptics(haptics) {
    // Problems are only logged and construction goes on; the lookups below cope with the gaps.
    ReportConfigProblems();
}

void CurrentGameData::ReportConfigProblems() const {
    const std::string tag = "CurrentGameData: ";
    if (const UpgradeConfig* upgrades = _upgrades.Get()) {
        for (const auto& problem : ConfigProblems(*upgrades, nullptr, "the UpgradeConfig"))
            Engine::Core::Log::Error(tag + problem.ToString());
    } else {
        Engine::Core::Log::Error(tag + "no UpgradeConfig is set; storage upgrades and bots cannot be bought");
    }
    std::vector<ConfigProblem> bots;
    ValidateBotConfigs(_botConfigs, "BotsConfigs", bots);
    for (const auto& problem : bots)
        Engine::Core::Log::Error(tag + problem.Pointer + ": " + problem.Message);
}

// Writes the two amounts directly, because SetMoney and SetGarbage would play sounds and pulses
// for loaded values. One counter signal then covers both.
void CurrentGameData::Restore(int money, int garbage, int storageLevel, int botPriceIndex) {
    _money = money;
    _garbage = garbage;
    SetCurrentStorageLevel(storageLevel);
    SetCurrentBotPriceIndex(botPriceIndex);
    RaiseCounterSignal();
}

void CurrentGameData::SetMoney(int value) {
    const int old = _money;
    // The sounds follow the pulses: every unit gained chimes (a little higher on the stronger
    // pulse), every fourth unit paid ticks.
    if (old < value) {
        // The old amount decides the strength: 3 to 4 is strong, 4 to 5 is soft, and a jump from 3
        // to 30 still makes one pulse.
        const bool strong = old % 3 == 0;
        VibrationHelper::Vibrate(_haptics, strong ? HapticType::MediumImpact : HapticType::SoftImpact);
        GameSounds::Play(_audio, GameSounds::Coin, strong ? 1.12f : 1.0f);
    } else if (old % 4 == 0) {
        // The amount before the payment decides: 8 to 5 ticks once, 10 to 5 is silent.
        VibrationHelper::Vibrate(_haptics, HapticType::Selection);
        GameSounds::Play(_audio, GameSounds::Coin, 0.75f, 0.6f);
    }
    _money = value;
    RaiseCounterSignal();
}

void CurrentGameData::SetGarbage(int value) {
    const int old = _garbage;
    if (old < value) {
        // At an old amount of 14 both pulses are sent, yet only one thud plays, at full volume.
        if (old % 2 == 0) VibrationHelper::Vibrate(_haptics, HapticType::SoftImpact);
        if (old % 7 == 0) VibrationHelper::Vibrate(_haptics, HapticType::MediumImpact);
        // One thud where either pulse is, higher as the pile grows, fuller on the strong pulse.
        if (old % 2 == 0 || old % 7 == 0)
            GameSounds::Play(_audio, GameSounds::Block, GameSounds::BlockPitch(value),
                             old % 7 == 0 ? 1.0f : 0.8f);
    }
    _garbage = value;
    RaiseCounterSignal();
}

void CurrentGameData::RaiseCounterSignal() {
    if (_world->IsDestroyed()) return; // the play scene is going: nobody counts any more
    _world->NewEntity().Get<UpdateCounterTag>();
}

void CurrentGameData::SetCurrentBotPriceIndex(int value) {
    const UpgradeConfig* upgrades = _upgrades.Get();
    _currentBotPriceIndex = ClampIndex(value, upgrades != nullptr ? upgrades->BotsPrices.size() : 0);
}

int CurrentGameData::CurrentBotPrice() const {
    const UpgradeConfig* upgrades = _upgrades.Get();
    return PriceAt(upgrades != nullptr ? &upgrades->BotsPrices : nullptr, _currentBotPriceIndex);
}

void CurrentGameData::SetCurrentStorageLevel(int value) {
    const UpgradeConfig* upgrades = _upgrades.Get();
    _currentStorageLevel = ClampIndex(value, upgrades != nullptr ? upgrades->StorageLevels.size() : 0);
}

int CurrentGameData::CurrentStoragePrice() const {
    const UpgradeConfig* upgrades = _upgrades.Get();
    return PriceAt(upgrades != nullptr ? &upgrades->StorageUpgradePrices : nullptr, _currentStorageLevel);
}

const PileConfig& CurrentGameData::CurrentStorageConfig() const {
    const UpgradeConfig* upgrades = _upgrades.Get();
    // This also catches an empty StorageLevels, where the level is 0 and so is the size.
    if (upgrades == nullptr ||
        static_cast<std::size_t>(_currentStorageLevel) >= upgrades->StorageLevels.size())
        return DefaultPileConfig();
    const PileConfig* config = upgrades->StorageLevels[static_cast<std::size_t>(_currentStorageLevel)].Get();
    return config != nullptr ? *config : DefaultPileConfig();
}

const PileConfig& CurrentGameData::CurrentBotConfig() const {
    // The first configuration serves all bots; later entries are not read here.
    const PileConfig* config = _botConfigs.empty() ? nullptr : _botConfigs.front().Get();
    return config != nullptr ? *config : DefaultPileConfig();
}

const PileConfig& CurrentGameData::GetPileConfig(Engine::Ecs::Entity entity,
                                                 const PileConfig& playerConfig) const {
    // Liveness is tested before the components are asked for, and a dead entity gets the player's
    // configuration, as does one that is neither bot nor storage.
    if (!entity.IsAlive()) return playerConfig;
    if (entity.Has<Bot>()) return CurrentBotConfig();
    if (entity.Has<StorageBuilding>()) return CurrentStorageConfig();
    return playerConfig;
}

} // namespace Modules::Quorvel::General
