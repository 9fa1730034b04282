#pragma once
// Hooks through which other engine modules take their steps of the frame (see Runtime::Tick).
// Override only the steps a module owns; each call happens once per frame (PhysicsStep once per
// fixed step), for every registered service in registration order.

namespace Engine::Scene {

class IFrameService {
public:
    virtual ~IFrameService() = default;

    // Step 2: poll platform events, update the pointer and keys.
    virtual void PollInput() {}
    // Step 3: pointer events to the UI, then to scene objects under the pointer.
    virtual void DispatchUi() {}
    // Step 4, after the FixedUpdate of every behaviour in each fixed step: advance the collision
    // world by fixedDeltaTime seconds and deliver its contact callbacks.
    virtual void PhysicsStep(float fixedDeltaTime) { (void)fixedDeltaTime; }
    // Step 6, before routines resume: advance tweens by deltaTime scaled seconds (plus their own
    // unscaled time from the clock if they need it).
    virtual void AdvanceTweens(float deltaTime) { (void)deltaTime; }
    // Step 9. Headless runs register no renderer.
    virtual void Render() {}
};

} // namespace Engine::Scene
