/*
 * Copies the screen entities' state out of the ECS world into plain values, then formats those
 * values as JSON text without touching the world again.
 */
#include "src/ui_core/ScreensReport.h"

#include "src/ui_core/UIScreen.h"

namespace Modules::UICore {

std::vector<ScreenStatus> CollectScreens(Engine::Ecs::World& world) {
    std::vector<ScreenStatus> out;
    auto& screens = world.GetFilter<Engine::Ecs::Inc<UIScreen>>();
    for (int i : screens) {
        const UIScreen& screen = screens.Get<UIScreen>(i);
        out.push_back({screen.Layer, screen.ID, screen.Active});
    }
    return out;
}

std::string ScreensJson(const std::vector<ScreenStatus>& screens) {
    std::string text = "[";
    for (std::size_t i = 0; i < screens.size(); ++i) {
        // The separator goes before each element but the first, so an empty list yields "[]" and
        // two elements have a single ", " between them.
        if (i > 0) text += ", ";
        text += "{\"layer\": " + std::to_string(screens[i].Layer) +
                ", \"id\": " + std::to_string(screens[i].ID) +
                ", \"active\": " + (screens[i].Active ? "true" : "false") + "}";
    }
    return text + "]";
}

} // namespace Modules::UICore
