/*
 * Looks the rectangle up afresh on each call; the flag that limits the warning is per instance and
 * not copied, so a clone warns again.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace Engine::Ui {

RectTransform* Graphic::Rectangle() const {
    auto* rect = GetComponent<RectTransform>();
    if (rect == nullptr && !_warnedNoRect) {
        _warnedNoRect = true;
        Core::Log::Warning(Type().CppName + " has no RectTransform on its object; it is not drawn", Name());
    }
    return rect;
}

} // namespace Engine::Ui
