#pragma once
// Document names for the animation types: components "Animator", "ParticleSystem",
// "AnimatedColor" and the structs their fields use.

namespace Engine::Scene {
class TypeRegistry;
}

namespace Engine::Anim {

void RegisterAnimTypes(Scene::TypeRegistry& registry);

} // namespace Engine::Anim
