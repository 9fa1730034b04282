/*
 * Moves a transform after a follow target and turns it towards a look-at target, with exponential
 * damping. Awake obtains the shared registry that enabling and disabling then use, so it must come
 * first. UpdateState writes the pose to the transform and State reads it from there, so State
 * called before the frame's update gives the earlier pose.
 */
#include "engine/camera/VirtualCamera.h"

#include <cmath>

#include "engine/camera/detail/CameraRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"

namespace Engine::Camera {

using Core::Quaternion;
using Core::Vector3;

namespace {

// Share of the remaining way covered in one step of `dt` with time constant `damping`.
float Approach(float damping, float dt) {
    // Zero, negative, NaN and infinite damping cover the whole way at once. With damping 0.5 and
    // dt 0.1 the share is 1 - exp(-0.2), about 0.18.
    if (!(damping > 0.0f) || !std::isfinite(damping)) {
        return 1.0f;
    }
    return 1.0f - std::exp(-dt / damping);
}

} // namespace

// Copies only the settings; the copy starts with no registry, no updated frame and a pending snap.
VirtualCamera::VirtualCamera(const VirtualCamera& other)
    : Behaviour(other), Priority(other.Priority), Follow(other.Follow), LookAt(other.LookAt),
      FollowOffset(other.FollowOffset), FollowDamping(other.FollowDamping),
      LookAtDamping(other.LookAtDamping), FieldOfView(other.FieldOfView) {}

VirtualCamera::~VirtualCamera() {
    if (_registry) {
        _registry->Remove(*this);
    }
}

void VirtualCamera::Awake() {
    _registry = Detail::CameraRegistry::Acquire(GetRuntime());
}

void VirtualCamera::OnEnable() {
    _snapNext = true;
    _registry->Add(*this);
}

void VirtualCamera::OnDisable() {
    _registry->Remove(*this);
}

CameraPose VirtualCamera::State() const {
    const Scene::Transform& transform = GetTransform();
    return {transform.Position(), transform.Rotation(), FieldOfView};
}

void VirtualCamera::UpdateState(float deltaSeconds) {
    const std::int64_t frame = GetRuntime().GetClock().FrameCount();
    if (frame == _updatedFrame) {
        return;
    }
    _updatedFrame = frame;
    const float dt = std::isfinite(deltaSeconds) && deltaSeconds > 0.0f ? deltaSeconds : 0.0f;
    const bool snap = _snapNext;
    _snapNext = false;

    Scene::Transform& transform = GetTransform();
    Vector3 position = transform.Position();
    if (const Scene::Transform* follow = Follow.Get()) {
        const Vector3 wanted = follow->Position() + FollowOffset;
        position = snap ? wanted : Vector3::LerpUnclamped(position, wanted, Approach(FollowDamping, dt));
    }
    Quaternion rotation = transform.Rotation();
    if (const Scene::Transform* target = LookAt.Get()) {
        // Measured from the new position, so the aim matches where the camera ends up this frame.
        const Vector3 toTarget = target->Position() - position;
        // Within about 1e-6 units of the target there is no usable direction, so the rotation is
        // kept.
        if (toTarget.SqrMagnitude() > 1e-12f) {
            const Quaternion wanted = Quaternion::LookRotation(toTarget, Vector3::Up());
            rotation = snap ? wanted : Quaternion::Slerp(rotation, wanted, Approach(LookAtDamping, dt));
        }
    }
    transform.SetPositionAndRotation(position, rotation);
}

} // namespace Engine::Camera
