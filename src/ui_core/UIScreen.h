#pragma once

#include <cstdint>

#include "engine/scene/Ref.h"

namespace Modules::UICore {

class ECSUIScreen;

// On a screen entity: which screen it is and whether the switching system shows it.
struct UIScreen {
    std::int32_t Layer = 0;
    std::int32_t ID = 0;
    // True from the moment the switching system shows the screen until a request for another ID of
    // the same layer hides it.
    bool Active = false;
    // The instantiated screen, a child of the screens root (owned by the scene).
    Engine::Scene::Ref<ECSUIScreen> Screen;
};

// Added to a screen entity whenever the switching system shows that screen; removed at the start of
// the UI core group's next run.
struct ScreenUpdateTag {};

} // namespace Modules::UICore
