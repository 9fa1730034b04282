#pragma once
// What the renderer needs of a camera: view and projection matrices (the engine's conventions:
// left-handed view space looking along +z, clip z in [-w, w]) and where it stands.

#include "engine/core/Matrix4.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace Engine::Render {

struct CameraView {
    Core::Matrix4 View;       // world -> view
    Core::Matrix4 Projection; // view -> clip
    Core::Vector3 Position;
    Core::Quaternion Rotation; // forward = Rotation * +z
    float NearPlane = 0.3f;
    float FarPlane = 500.0f;
    float FieldOfView = 30.0f; // vertical, degrees; 0 for orthographic
    // Where the camera looks (the water grid and the shadow volume centre on it).
    Core::Vector3 Focus;

    Core::Matrix4 ViewProjection() const { return Projection * View; }
    Core::Vector3 Forward() const { return Rotation * Core::Vector3::Forward(); }

    // A perspective camera at `position` with `rotation`; focus `focusDistance` ahead.
    static CameraView Perspective(Core::Vector3 position, Core::Quaternion rotation, float fovYDegrees,
                                  float aspect, float nearPlane = 0.3f, float farPlane = 500.0f,
                                  float focusDistance = 30.0f);
    // A perspective camera at eye looking at target (the focus).
    static CameraView LookAt(Core::Vector3 eye, Core::Vector3 target, float fovYDegrees, float aspect,
                             float nearPlane = 0.3f, float farPlane = 500.0f);
};

} // namespace Engine::Render
