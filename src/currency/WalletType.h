#pragma once

#include <cstdint>

#include "engine/scene/Reflection.h"

namespace Modules::Currency {

// The value is the wallet's index in its facade and its ID (the number in its preference key).
enum class WalletType : std::int32_t {
    Player = 0,
    RoundReward = 1,
    OfflineEarnings = 2,
};

inline void Describe(Engine::Scene::EnumDesc<WalletType>& d) {
    d.Value("Player", WalletType::Player)
        .Value("RoundReward", WalletType::RoundReward)
        .Value("OfflineEarnings", WalletType::OfflineEarnings);
}

} // namespace Modules::Currency
