/*
 * Destroys a released view's scene object and clears both references, so a repeated reset finds
 * nothing to destroy.
 */
#include "src/view_hub/SceneView.h"

#include "engine/scene/Runtime.h"

namespace Modules::ViewHub {

void SceneView::AutoReset(SceneView& view) {
    if (Engine::Scene::GameObject* object = view.SceneObject.Get()) object->GetRuntime().Destroy(*object);
    view.SceneObject.Reset();
    view.Transform.Reset();
}

} // namespace Modules::ViewHub
