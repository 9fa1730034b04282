#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/ecs/World.h"
#include "engine/prefs/IPrefs.h"

namespace Modules::Currency {

// One integer currency account, persisted in the preference store under "c_wallet_<ID>".
// Owned by its WalletsFacade; the store must outlive it. Main thread only.
class Wallet {
public:
    static constexpr std::string_view WALLET_SAVE_KEY = "c_wallet_";

    // Balance 0, nothing read from the store yet (see Load). world: where change signals go; null
    // means changes are not announced.
    Wallet(Engine::Prefs::IPrefs& prefs, std::int32_t id, Engine::Ecs::World* world = nullptr);

    std::int32_t Amount() const { return _amount; }
    // Stores the value as given (no bound, no comparison with the old one), creates one entity with
    // CurrencyChangedSignal when the wallet has a world, then saves: every assignment is written and
    // flushed at once.
    void SetAmount(std::int32_t value);

    std::int32_t ID() const { return _id; }
    // "c_wallet_" followed by the ID in decimal digits.
    const std::string& SaveKey() const { return _key; }

    Engine::Ecs::World* GetWorld() const { return _world.Get(); }
    // Null: changes from now on are not announced. The world must outlive the binding.
    void SetWorld(Engine::Ecs::World* world) { _world = world; }

    // Writes the balance under the wallet's key, then flushes the store.
    void Save();
    // The balance becomes the stored value, 0 when there is none. No signal, no save.
    void Load();

    // target += this, then this = 0; both assignments signal and save. Onto itself it does
    // nothing at all (no signal, no write): moving a balance to where it already is must not
    // lose it. A sum beyond the 32-bit range stops at its limit.
    void TransitAll(Wallet& target);

private:
    std::int32_t _amount = 0;
    std::int32_t _id;
    Engine::Ecs::WorldRef _world; // reads none once that world is gone: no signal into a freed world
    Engine::Prefs::IPrefs* _prefs;
    std::string _key;
};

// a + b, held at the 32-bit limits instead of wrapping (a wrapped balance would turn a large
// fortune into a debt).
std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b);

} // namespace Modules::Currency
