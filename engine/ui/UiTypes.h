#pragma once
// Names of the UI component types for documents.

namespace Engine::Scene {
class TypeRegistry;
}

namespace Engine::Ui {

// Registers RectTransform, Canvas, CanvasScaler, GraphicRaycaster, Image, Text, Button, Slider and
// SafeArea under those names, and the structs Color and PersistentCall.
void RegisterUiTypes(Scene::TypeRegistry& registry);

} // namespace Engine::Ui
