#pragma once
// AnimatedColor: the colour an Animator's colour track writes on an object. Renderers and UI
// graphics read Value from the object they draw (and multiply it into their own colour); the
// Animator adds one to a track's target when it has none.

#include "engine/anim/Color.h"
#include "engine/scene/Component.h"

namespace Engine::Anim {

class AnimatedColor final : public Scene::Component {
public:
    Color Value;

    AnimatedColor() = default;
    AnimatedColor(const AnimatedColor& other) : Component(other), Value(other.Value) {}

    static void Describe(Scene::TypeDesc<AnimatedColor>& d) { d.Field("Value", &AnimatedColor::Value); }
};

} // namespace Engine::Anim
