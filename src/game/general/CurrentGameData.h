#pragma once

#include <vector>

#include "engine/ecs/Entity.h"
#include "engine/ecs/World.h"
#include "engine/haptics/IHaptics.h"
#include "engine/scene/AssetRef.h"
#include "src/game/general/EconomyLedger.h"
#include "src/game/general/PileConfig.h"
#include "src/game/general/UpgradeConfig.h"

namespace Engine::Audio {
class AudioService;
}

namespace Modules::Quorvel::General {

// The round's mutable state: money, the blocks the player carries, the storage level and the bot
// price step. Made once when the game's group is built and shared by its systems; not saved.
//
// Money and Garbage change only through their setters, as read-modify-write (SetMoney(Money() - 1));
// the setters check no bounds. Every write gives a haptic pulse by the rules below (through
// VibrationHelper), stores the value, and makes a new entity with UpdateCounterTag for the counter
// system, also when the value does not change.
//   money m -> v:   m < v: MediumImpact when m is divisible by 3, else SoftImpact;
//                   m >= v: Selection when m is divisible by 4, else nothing.
//   garbage g -> v: g < v: SoftImpact when g is even, and MediumImpact when g is divisible by 7
//                   (g = 0, 14, ... gives both); g >= v: nothing.
//
// The configurations must satisfy the rules of UpgradeConfig::Validate and ValidateBotConfigs; the
// constructor logs every broken one as an error. The getters stay safe on broken data: a missing
// configuration reads as a default PileConfig, a missing price as PriceUnavailable (nothing can be
// bought with it).
class CurrentGameData {
public:
    static constexpr int PriceUnavailable = 2147483647;

    // `world` must outlive this object. `haptics` may be null (no pulses).
    CurrentGameData(int money, int garbage, std::vector<Engine::Scene::AssetRef<PileConfig>> botConfigs,
                    Engine::Scene::AssetRef<UpgradeConfig> upgrades, Engine::Ecs::World& world,
                    Engine::Haptics::IHaptics* haptics = nullptr);

    int Money() const { return _money; }
    void SetMoney(int value);
    int Garbage() const { return _garbage; }
    void SetGarbage(int value);

    // Puts back a saved round's values without a pulse or a sound (nothing happened in play), with
    // one counter signal; the indices are clamped as by their setters.
    void Restore(int money, int garbage, int storageLevel, int botPriceIndex);

    int CurrentBotPriceIndex() const { return _currentBotPriceIndex; }
    // Stored clamped to 0 ... BotsPrices.size() - 1.
    void SetCurrentBotPriceIndex(int value);
    int CurrentBotPrice() const;

    int CurrentStorageLevel() const { return _currentStorageLevel; }
    // Stored clamped to 0 ... StorageLevels.size() - 1.
    void SetCurrentStorageLevel(int value);
    int CurrentStoragePrice() const;
    const PileConfig& CurrentStorageConfig() const;
    // Always the first bot configuration: the others are never used.
    const PileConfig& CurrentBotConfig() const;

    // The capacity and layout of a carrier: a Bot's is CurrentBotConfig, a StorageBuilding's
    // CurrentStorageConfig, anyone else's (the player's) `playerConfig`.
    const PileConfig& GetPileConfig(Engine::Ecs::Entity entity, const PileConfig& playerConfig) const;

    // The haptics the setters pulse through (null: none); other systems pulse through it too.
    Engine::Haptics::IHaptics* Haptics() const { return _haptics; }
    // The sounds that go with the pulses (null: silent); other systems play through it too.
    Engine::Audio::AudioService* Audio() const { return _audio; }
    void SetAudio(Engine::Audio::AudioService* audio) { _audio = audio; }
    const UpgradeConfig* Upgrades() const { return _upgrades.Get(); }

    // The round's running totals; the systems count into it where each event happens.
    EconomyLedger& Ledger() { return _ledger; }
    const EconomyLedger& Ledger() const { return _ledger; }

private:
    void RaiseCounterSignal();
    void ReportConfigProblems() const;

    Engine::Ecs::World* _world;
    Engine::Scene::AssetRef<UpgradeConfig> _upgrades;
    int _currentBotPriceIndex = 0;
    int _currentStorageLevel = 0;
    std::vector<Engine::Scene::AssetRef<PileConfig>> _botConfigs;
    int _money;
    int _garbage;
    Engine::Haptics::IHaptics* _haptics;
    EconomyLedger _ledger;
    Engine::Audio::AudioService* _audio = nullptr;
};

} // namespace Modules::Quorvel::General
