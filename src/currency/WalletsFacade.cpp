/*
 * Builds the wallets and moves balances between them. The named transfers reach their wallets
 * through Get, which throws when the index is absent, while Find returns null instead. Balances
 * change through Wallet::SetAmount, so each transfer is also announced and saved.
 */
#include "src/currency/WalletsFacade.h"

#include <stdexcept>
#include <string>

namespace Modules::Currency {

namespace {
// The round's reward and the earnings while away are not carried over from a previous launch.
bool LoadedAtConstruction(std::int32_t id) {
    return id != static_cast<std::int32_t>(WalletType::RoundReward) &&
           id != static_cast<std::int32_t>(WalletType::OfflineEarnings);
}
} // namespace

WalletsFacade::WalletsFacade(Engine::Prefs::IPrefs& prefs, std::int32_t amount, Engine::Ecs::World* world) {
    // A negative count cast to size_t would ask for a huge reservation; the loop below simply
    // makes no wallets for it.
    if (amount > 0) _wallets.reserve(static_cast<std::size_t>(amount));
    for (std::int32_t id = 0; id < amount; ++id) {
        Wallet& wallet = _wallets.emplace_back(prefs, id, world);
        if (LoadedAtConstruction(id)) wallet.Load();
    }
}

Wallet* WalletsFacade::Find(WalletType type) {
    const auto index = static_cast<std::int32_t>(type);
    // The enum can hold numbers outside its named values, so both ends are checked: with 3
    // wallets, 0 to 2 pass.
    if (index < 0 || index >= Count()) return nullptr;
    return &_wallets[static_cast<std::size_t>(index)];
}

Wallet& WalletsFacade::Get(WalletType type) {
    if (Wallet* wallet = Find(type)) return *wallet;
    throw std::out_of_range("WalletsFacade::Get: no wallet " + std::to_string(static_cast<std::int32_t>(type)) +
                            " among " + std::to_string(Count()) + " wallets");
}

// The cast only reuses the lookup above, which modifies nothing.
const Wallet& WalletsFacade::Get(WalletType type) const { return const_cast<WalletsFacade&>(*this).Get(type); }

void WalletsFacade::BindWorld(Engine::Ecs::World* world) {
    for (Wallet& wallet : _wallets) wallet.SetWorld(world);
}

void WalletsFacade::UnbindWorld(const Engine::Ecs::World& world) {
    // Wallets bound to a different world since then keep it.
    for (Wallet& wallet : _wallets)
        if (wallet.GetWorld() == &world) wallet.SetWorld(nullptr);
}

void WalletsFacade::Save() {
    for (Wallet& wallet : _wallets) wallet.Save();
}

void WalletsFacade::Load() {
    for (Wallet& wallet : _wallets) wallet.Load();
}

void WalletsFacade::AddRoundReward(std::int32_t amount) {
    Wallet& reward = RoundReward();
    reward.SetAmount(SaturatingAdd(amount, reward.Amount()));
}

// With 50 on the player and 30 earned offline, the player ends at 80 and the earnings at 0.
void WalletsFacade::ConsumeOfflineEarnings() { OfflineEarnings().TransitAll(Player()); }

void WalletsFacade::TransitRewardToPlayer() {
    Wallet& player = Player();
    // The reward is only read, so a second call adds it again: 100 with a reward of 40 becomes
    // 140, then 180, unless ClearReward runs between.
    player.SetAmount(SaturatingAdd(player.Amount(), RoundReward().Amount()));
}

void WalletsFacade::ClearReward() { RoundReward().SetAmount(0); }

} // namespace Modules::Currency
