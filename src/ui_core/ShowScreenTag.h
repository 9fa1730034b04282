#pragma once

#include <cstdint>

namespace Modules::UICore {

// A screen request: an entity with it asks the screen switching system to show screen ID of
// Layer (and so hide the layer's other active screen). Lives until the system handles it.
struct ShowScreenTag {
    // Names no screen: the layer's active screen is hidden and none is shown.
    static constexpr std::int32_t HideLayerID = -100;

    std::int32_t Layer = 0;
    std::int32_t ID = 0;
};

} // namespace Modules::UICore
