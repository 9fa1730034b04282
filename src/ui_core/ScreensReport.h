#pragma once
// What the run report says of the screens: every screen entity's layer, ID and Active flag.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ecs/World.h"

namespace Modules::UICore {

struct ScreenStatus {
    std::int32_t Layer = 0;
    std::int32_t ID = 0;
    bool Active = false;
};

// In the order the screens were first instantiated.
std::vector<ScreenStatus> CollectScreens(Engine::Ecs::World& world);
// [{"layer": 0, "id": 0, "active": true}, ...] as JSON text.
std::string ScreensJson(const std::vector<ScreenStatus>& screens);

} // namespace Modules::UICore
