/*
 * Builds perspective cameras from either a position and rotation or an eye and target. The second
 * form derives a rotation and calls the first, so both fill the matrices and the other fields
 * alike.
 */
#include "engine/render/CameraView.h"

namespace Engine::Render {

CameraView CameraView::Perspective(Core::Vector3 position, Core::Quaternion rotation, float fovYDegrees,
                                   float aspect, float nearPlane, float farPlane, float focusDistance) {
    CameraView view;
    view.Position = position;
    view.Rotation = rotation;
    const Core::Vector3 forward = rotation * Core::Vector3::Forward();
    // LookAt takes a point, not a direction, hence position + forward.
    view.View = Core::Matrix4::LookAt(position, position + forward, rotation * Core::Vector3::Up());
    view.Projection = Core::Matrix4::Perspective(fovYDegrees, aspect, nearPlane, farPlane);
    view.NearPlane = nearPlane;
    view.FarPlane = farPlane;
    view.FieldOfView = fovYDegrees;
    view.Focus = position + forward * focusDistance;
    return view;
}

CameraView CameraView::LookAt(Core::Vector3 eye, Core::Vector3 target, float fovYDegrees, float aspect,
                              float nearPlane, float farPlane) {
    const Core::Quaternion rotation = Core::Quaternion::LookRotation(target - eye);
    CameraView view = Perspective(eye, rotation, fovYDegrees, aspect, nearPlane, farPlane,
                                  Core::Vector3::Distance(eye, target));
    // The focus computed from rotation and distance can miss the target by rounding; this stores
    // the exact point.
    view.Focus = target;
    return view;
}

} // namespace Engine::Render
