#pragma once

#include "engine/scene/AssetRef.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/PointerEvents.h"

namespace Modules::Utils {

// A pointer press on this object casts a ray from the main camera through the pointer's current
// screen position (the engine's pointer, not the event's position) against the physics world (no
// length limit, the default layers) and clones Effect at the first hit point, unrotated, with no
// parent. No hit, no camera or no physics world: nothing.
class TapFX : public Engine::Scene::Behaviour, public Engine::Ui::IPointerDownHandler {
public:
    Engine::Scene::AssetRef<Engine::Scene::GameObject> Effect;

    TapFX() = default;
    TapFX(const TapFX& other) : Behaviour(other), Effect(other.Effect) {}

    void OnPointerDown(const Engine::Ui::PointerEventData& event) override;

    static void Describe(Engine::Scene::TypeDesc<TapFX>& d) { d.Field("Effect", &TapFX::Effect); }
};

} // namespace Modules::Utils
