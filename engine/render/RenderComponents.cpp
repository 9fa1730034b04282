/*
 * Ties the components to the runtime's SceneRenderer as they are enabled and disabled, and gives
 * the registry the type names that documents use.
 */
#include "engine/render/RenderComponents.h"

#include "engine/render/SceneRenderer.h"
#include "engine/render/Water.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistry.h"

namespace Engine::Render {

void RenderComponent::OnEnable() {
    if (auto* renderer = GetRuntime().Services().Get<SceneRenderer>()) renderer->Register(*this);
}

void RenderComponent::OnDisable() {
    // Without a SceneRenderer OnEnable registers nothing, so the pointer is null and there is
    // nothing to undo.
    if (_renderer != nullptr) _renderer->Unregister(*this);
}

void RegisterRenderTypes(Scene::TypeRegistry& registry) {
    registry.Register<MeshRenderer>("MeshRenderer");
    registry.Register<ModelRenderer>("ModelRenderer");
    registry.Register<LabelRenderer>("LabelRenderer");
    registry.Register<ModelPart>("ModelPart");
    registry.Register<Color>("Color");
    registry.Register<WaveLayer>("WaveLayer");
}

} // namespace Engine::Render
