/*
 * Finds the entity link of a scene object through its parent chain.
 */
#include "src/view_hub/EntityRef.h"

#include "engine/scene/GameObject.h"

namespace Modules::ViewHub {

EntityRef* FindEntityRef(const Engine::Scene::GameObject& object) {
    return object.GetComponentInParent<EntityRef>(true);
}

} // namespace Modules::ViewHub
