#include "src/view_hub/ViewElement.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Runtime.h"
#include "src/view_hub/EntityRef.h"
#include "src/view_hub/SceneView.h"

namespace Modules::ViewHub {

using Engine::Ecs::Entity;
using Engine::Ecs::World;

void ViewElement::Allocate(Entity entity, World& world) {
    // The clone's own copy of this element (a subclass keeps its type and fields).
    ViewElement& clone = GetRuntime().Instantiate(*this);
    clone.Spawn(entity, world);
}

void ViewElement::Spawn(Entity entity, World& world) {
    if (!entity.IsAlive() || entity.GetWorld() != &world) {
        Engine::Core::Log::Error("ViewElement: \"" + Name() + "\" cannot be spawned into " +
                                     entity.Describe() + " (expected a live entity of the given world)",
                                 Name());
        return;
    }
    OnSpawn(entity, world);
    // Copied first: an EntityInit may change the list (remove a component, say).
    const std::vector<Engine::Scene::Ref<ViewComponent>> components = _components;
    for (const auto& component : components) {
        if (!entity.IsAlive()) break; // an EntityInit destroyed it: nothing left to initialise
        if (ViewComponent* view = component.Get()) view->EntityInit(entity, world, true);
    }
    GetRuntime().DestroyImmediate(*this);
}

void ViewElement::OnSpawn(Entity entity, World& /*world*/) {
    GetGameObject().AddComponent<EntityRef>().Entity = entity;
    SceneView& view = entity.Get<SceneView>();
    view.SceneObject = &GetGameObject();
    view.Transform = &GetTransform();
}

} // namespace Modules::ViewHub
