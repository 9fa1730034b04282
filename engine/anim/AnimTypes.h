#pragma once
// Document names for the animation types: components "Animator", "ParticleSystem" and
// "AnimatedColor", and the struct "AnimatorController". (Struct fields need no names of their own;
// "Color" is left to the modules that share it.)

namespace Engine::Scene {
class TypeRegistry;
}

namespace Engine::Anim {

void RegisterAnimTypes(Scene::TypeRegistry& registry);

} // namespace Engine::Anim
