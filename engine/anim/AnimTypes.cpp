/*
 * Makes the animation types known to a type registry by name, so each string here must match the
 * type name that documents use for it.
 */
#include "engine/anim/AnimTypes.h"

#include "engine/anim/AnimatedColor.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/scene/TypeRegistry.h"

namespace Engine::Anim {

void RegisterAnimTypes(Scene::TypeRegistry& registry) {
    registry.Register<Animator>("Animator");
    registry.Register<ParticleSystem>("ParticleSystem");
    registry.Register<AnimatedColor>("AnimatedColor");
    registry.Register<AnimatorController>("AnimatorController");
}

} // namespace Engine::Anim
