#pragma once
// Document names of this module's types: the component "WaterSurface" and the struct
// "WaterShore". The structs it uses from the renderer ("WaveLayer", "Color") are registered by
// Render::RegisterRenderTypes.

namespace Engine::Scene {
class TypeRegistry;
}

namespace Engine::UiRender {

void RegisterUiRenderTypes(Scene::TypeRegistry& registry);

} // namespace Engine::UiRender
