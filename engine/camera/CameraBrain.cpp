/*
 * LateUpdate drives everything here: it advances the registered virtual cameras, picks one with
 * Choose, and sends either its pose or a mix of it and a saved start pose to Apply. The cameras
 * come from a registry found through the runtime, which Awake must fetch before the first update.
 */
#include "engine/camera/CameraBrain.h"

#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/camera/detail/CameraRegistry.h"
#include "engine/core/Mathf.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"

namespace Engine::Camera {

using Core::Quaternion;
using Core::Vector3;

// Copies settings only; the copy starts with no live camera and no blend.
CameraBrain::CameraBrain(const CameraBrain& other)
    : Behaviour(other), DefaultBlend(other.DefaultBlend), BlendTime(other.BlendTime),
      IgnoreTimeScale(other.IgnoreTimeScale) {}

void CameraBrain::Awake() {
    _registry = Detail::CameraRegistry::Acquire(GetRuntime());
}

float CameraBrain::BlendWeight(BlendStyle style, float t) {
    t = Core::Mathf::Clamp01(t);
    switch (style) {
    case BlendStyle::Cut:
        return 1.0f;
    case BlendStyle::Linear:
        return t;
    case BlendStyle::EaseInOut:
        // Starts and ends with zero slope: t = 0.25 gives 0.0625 * 2.5 = 0.156, and t = 0.5 gives
        // 0.5.
        return t * t * (3.0f - 2.0f * t);
    }
    return 1.0f;
}

float CameraBrain::BlendProgress() const {
    return _blending ? Core::Mathf::Clamp01(_blendElapsed / _blendDuration) : 1.0f;
}

VirtualCamera* CameraBrain::Choose() const {
    const Detail::CameraRegistry::VirtualEntry* best = nullptr;
    for (const auto& entry : _registry->VirtualCameras()) {
        if (best == nullptr || entry.Camera->Priority > best->Camera->Priority ||
            (entry.Camera->Priority == best->Camera->Priority && entry.EnabledAt > best->EnabledAt)) {
            best = &entry;
        }
    }
    return best != nullptr ? best->Camera : nullptr;
}

CameraPose CameraBrain::CurrentPose() const {
    const Scene::Transform& transform = GetTransform();
    const Camera* camera = GetComponent<Camera>();
    return {transform.Position(), transform.Rotation(),
            camera != nullptr ? camera->FieldOfView : (_live ? _live->FieldOfView : 60.0f)};
}

void CameraBrain::Apply(const CameraPose& pose) {
    GetTransform().SetPositionAndRotation(pose.Position, pose.Rotation);
    if (Camera* camera = GetComponent<Camera>()) {
        camera->FieldOfView = pose.FieldOfView;
    }
}

void CameraBrain::LateUpdate() {
    const Core::Clock& clock = GetRuntime().GetClock();
    const float dt = IgnoreTimeScale ? clock.UnscaledDeltaTime() : clock.DeltaTime();

    // Updating may not enable or disable cameras, so the registry's list stays put meanwhile.
    for (const auto& entry : _registry->VirtualCameras()) {
        entry.Camera->UpdateState(dt);
    }

    VirtualCamera* chosen = Choose();
    if (chosen == nullptr) {
        _live.Reset();
        _blending = false;
        return;
    }
    if (chosen != _live.Get()) {
        // A blend still under way counts too, so the change stays smooth even if the reference to
        // its target has become empty.
        const bool hadLive = static_cast<bool>(_live) || _blending;
        _live = chosen;
        _blending =
            hadLive && DefaultBlend != BlendStyle::Cut && BlendTime > 0.0f && std::isfinite(BlendTime);
        if (_blending) {
            // Taken before Apply moves the object, so it holds the pose on show. Style and
            // duration are saved as well: editing the settings does not bend a running blend.
            _blendFrom = CurrentPose();
            _blendStyle = DefaultBlend;
            _blendDuration = BlendTime;
            // The starting frame adds no dt, so its weight is 0 and the camera holds still for
            // that frame.
            _blendElapsed = 0.0f;
        }
    } else if (_blending) {
        _blendElapsed += dt;
        if (_blendElapsed >= _blendDuration) {
            _blending = false;
        }
    }

    // Read anew each frame, so the blend ends on the target's present pose without a jump.
    const CameraPose target = chosen->State();
    if (!_blending) {
        Apply(target);
        return;
    }
    // The duration is above 0 here, since a blend only starts with a positive BlendTime.
    const float w = BlendWeight(_blendStyle, _blendElapsed / _blendDuration);
    Apply({Vector3::LerpUnclamped(_blendFrom.Position, target.Position, w),
           Quaternion::Slerp(_blendFrom.Rotation, target.Rotation, w),
           _blendFrom.FieldOfView + (target.FieldOfView - _blendFrom.FieldOfView) * w});
}

} // namespace Engine::Camera
