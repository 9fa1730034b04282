/*
 * Ties the two water types to the names under which documents refer to them.
 */
#include "engine/uirender/UiRenderTypes.h"

#include "engine/scene/TypeRegistry.h"
#include "engine/uirender/WaterSurface.h"

namespace Engine::UiRender {

void RegisterUiRenderTypes(Scene::TypeRegistry& registry) {
    registry.Register<WaterSurface>("WaterSurface");
    registry.Register<WaterShore>("WaterShore");
}

} // namespace Engine::UiRender
