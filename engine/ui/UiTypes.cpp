/*
 * Fills a type registry with the UI's components and structs, tying each C++ type to the name
 * given beside it.
 */
#include "engine/ui/UiTypes.h"

#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvent.h"

namespace Engine::Ui {

void RegisterUiTypes(Scene::TypeRegistry& registry) {
    // The names are string literals, not derived from the C++ types, so renaming a class leaves
    // its registered name unchanged until the literal is edited too.
    registry.Register<RectTransform>("RectTransform");
    registry.Register<Canvas>("Canvas");
    registry.Register<CanvasScaler>("CanvasScaler");
    registry.Register<GraphicRaycaster>("GraphicRaycaster");
    registry.Register<Image>("Image");
    registry.Register<Text>("Text");
    registry.Register<Button>("Button");
    registry.Register<Slider>("Slider");
    registry.Register<SafeArea>("SafeArea");
    registry.Register<Color>("Color");
    registry.Register<PersistentCall>("PersistentCall");
}

} // namespace Engine::Ui
