#include "src/vibro_service/VibroIcon.h"

#include <algorithm>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Transform.h"
#include "engine/ui/IconParts.h"

namespace Modules::VibroService {

using Engine::Ui::AddIconPart;

void VibroIcon::Awake() {
    Engine::Scene::Runtime& runtime = GetRuntime();
    Engine::Scene::Transform* parts = Engine::Ui::NewIconParts(runtime, GetTransform());
    if (parts == nullptr) return;
    Engine::Scene::Transform& root = *parts;

    // The phone: a body of the icon colour with a screen of the background inside it.
    AddIconPart(runtime, root, "Phone", {0.36f, 0.18f}, {0.64f, 0.82f}, _color, 6.0f);
    AddIconPart(runtime, root, "Screen", {0.41f, 0.3f}, {0.59f, 0.74f}, _background, 2.0f);
    AddIconPart(runtime, root, "Button", {0.47f, 0.21f}, {0.53f, 0.26f}, _background, 1000.0f);
    // Vibration marks: a long one next to the phone, a short one further out, on both sides.
    for (const float side : {-1.0f, 1.0f}) {
        const auto x = [side](float offset) { return 0.5f + side * offset; };
        AddIconPart(runtime, root, "Mark", {std::min(x(0.22f), x(0.27f)), 0.36f},
                    {std::max(x(0.22f), x(0.27f)), 0.64f}, _color, 1000.0f);
        AddIconPart(runtime, root, "Mark", {std::min(x(0.33f), x(0.38f)), 0.42f},
                    {std::max(x(0.33f), x(0.38f)), 0.58f}, _color, 1000.0f);
    }
    if (_crossed) Engine::Ui::AddIconCross(runtime, root, _color, _background);
}

} // namespace Modules::VibroService
