#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/ecs/World.h"
#include "engine/prefs/IPrefs.h"
#include "src/currency/Wallet.h"
#include "src/currency/WalletType.h"

namespace Modules::Currency {

// The wallets, index = ID = WalletType value, and the transfers between them. Bound in the
// application container by CurrencyInstaller and handed to the systems by CurrencyProvider.
// The store (and a bound world) must outlive it. Main thread only.
class WalletsFacade {
public:
    // `amount` wallets with IDs 0..amount-1 (none when amount <= 0), each getting `world` (null:
    // changes not announced). Every wallet is loaded from the store except RoundReward and
    // OfflineEarnings (IDs 1 and 2): those start at 0 on every construction, although each change to
    // them is saved.
    WalletsFacade(Engine::Prefs::IPrefs& prefs, std::int32_t amount, Engine::Ecs::World* world = nullptr);
    WalletsFacade(const WalletsFacade&) = delete;
    WalletsFacade& operator=(const WalletsFacade&) = delete;

    std::span<Wallet> Wallets() { return _wallets; }
    std::span<const Wallet> Wallets() const { return _wallets; }
    std::int32_t Count() const { return static_cast<std::int32_t>(_wallets.size()); }

    // The wallet at index `type`. @throws std::out_of_range naming the index and the wallet count
    // when there is no such wallet.
    Wallet& Get(WalletType type);
    const Wallet& Get(WalletType type) const;
    // The same, null when there is no such wallet (for data-driven callers such as the display).
    Wallet* Find(WalletType type);

    // Indexes 0, 1 and 2; they need at least three wallets (else std::out_of_range).
    Wallet& Player() { return Get(WalletType::Player); }
    Wallet& RoundReward() { return Get(WalletType::RoundReward); }
    Wallet& OfflineEarnings() { return Get(WalletType::OfflineEarnings); }

    // Gives every wallet `world` (null: none).
    void BindWorld(Engine::Ecs::World* world);
    // Takes `world` from every wallet that has it, so that no wallet keeps a world that is going.
    void UnbindWorld(const Engine::Ecs::World& world);

    // Save / Load every wallet in index order; Load includes IDs 1 and 2.
    void Save();
    void Load();

    // RoundReward += amount.
    void AddRoundReward(std::int32_t amount);
    // The player's balance grows by the offline earnings, which become 0.
    void ConsumeOfflineEarnings();
    // Player += RoundReward; the reward keeps its value (ClearReward empties it).
    void TransitRewardToPlayer();
    // RoundReward = 0.
    void ClearReward();

private:
    std::vector<Wallet> _wallets;
};

} // namespace Modules::Currency
