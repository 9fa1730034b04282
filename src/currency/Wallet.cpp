/*
 * Keeps one balance in memory and in the store together. Changes go through SetAmount, which
 * announces and then writes, while Load only overwrites the memory copy. TransitAll is built from
 * two SetAmount calls.
 */
#include "src/currency/Wallet.h"

#include <limits>

#include "src/currency/CurrencyChangedSignal.h"

namespace Modules::Currency {

Wallet::Wallet(Engine::Prefs::IPrefs& prefs, std::int32_t id, Engine::Ecs::World* world)
    : _id(id), _world(world), _prefs(&prefs), _key(std::string(WALLET_SAVE_KEY) + std::to_string(id)) {}

void Wallet::SetAmount(std::int32_t value) {
    _amount = value;
    if (Engine::Ecs::World* world = _world.Get()) world->NewEntity().Get<CurrencyChangedSignal>();
    Save();
}

void Wallet::Save() {
    _prefs->SetInt(_key, _amount);
    // A failing flush keeps the value pending for the next one; the store logs it.
    _prefs->Flush();
}

void Wallet::Load() { _amount = _prefs->GetInt(_key, 0); }

void Wallet::TransitAll(Wallet& target) {
    if (&target == this) return;
    // The target is credited first, because zeroing this wallet discards the amount to move.
    target.SetAmount(SaturatingAdd(target.Amount(), Amount()));
    SetAmount(0);
}

std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
    // The sum is taken in 64 bits, where two 32-bit values cannot overflow: 2147483647 + 1 gives
    // 2147483648, which is then cut to 2147483647.
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    if (sum > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (sum < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(sum);
}

} // namespace Modules::Currency
