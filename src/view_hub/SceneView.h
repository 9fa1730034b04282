#pragma once

#include "engine/ecs/Entity.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace Modules::ViewHub {

// The scene object an entity is shown by. Releasing the record (removing the component, destroying
// the entity, destroying the world) destroys that object with its children, deferred to the end of
// the frame like every destroy. An object destroyed by other means reads null here and is left
// alone.
struct SceneView {
    Engine::Scene::Ref<Engine::Scene::GameObject> SceneObject;
    Engine::Scene::Ref<Engine::Scene::Transform> Transform;

    static void AutoReset(SceneView& view);
};

} // namespace Modules::ViewHub
