/*
 * Turns the object's transform and the screen size into matrices, screen points and rays. Every
 * projection goes through HalfExtentsAtUnitDepth, so drawing and picking agree on what a pixel
 * covers. The Used methods replace unusable settings at the point of use and leave the public
 * fields as they were set. Enabled cameras are listed in a registry found through the runtime,
 * which Main searches; Awake has to fetch it before OnEnable or OnDisable run, as both use it
 * unchecked.
 */
#include "engine/camera/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/Screen.h"
#include "engine/camera/detail/CameraRegistry.h"
#include "engine/core/Mathf.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Transform.h"

namespace Engine::Camera {

using Core::Matrix4;
using Core::Vector2;
using Core::Vector3;

// Copies the settings but not the registry: the copy is not listed until its own Awake and
// OnEnable have run.
Camera::Camera(const Camera& other)
    : Behaviour(other), FieldOfView(other.FieldOfView), NearClipPlane(other.NearClipPlane),
      FarClipPlane(other.FarClipPlane), BackgroundColor(other.BackgroundColor) {}

Camera::~Camera() {
    // Null when Awake never ran, as for a camera that was only constructed or copied.
    if (_registry) {
        _registry->Remove(*this);
    }
}

void Camera::Awake() {
    _registry = Detail::CameraRegistry::Acquire(GetRuntime());
}

void Camera::OnEnable() {
    _registry->Add(*this);
}

void Camera::OnDisable() {
    _registry->Remove(*this);
}

Camera* Camera::Main(const Scene::Runtime& runtime) {
    const Detail::CameraRegistry* registry = Detail::CameraRegistry::Find(runtime);
    if (registry == nullptr) {
        return nullptr;
    }
    Camera* best = nullptr;
    // Scans the whole list for the smallest id, so the result does not depend on the order in
    // which cameras were enabled.
    for (Camera* camera : registry->Cameras()) {
        if (camera->GetGameObject().CompareTag(MainCameraTag) &&
            (best == nullptr || camera->InstanceId() < best->InstanceId())) {
            best = camera;
        }
    }
    return best;
}

int Camera::PixelWidth() const {
    const Screen* screen = Screen::Find(GetRuntime());
    return screen != nullptr ? screen->Width() : Screen::DefaultWidth;
}

int Camera::PixelHeight() const {
    const Screen* screen = Screen::Find(GetRuntime());
    return screen != nullptr ? screen->Height() : Screen::DefaultHeight;
}

float Camera::Aspect() const {
    return static_cast<float>(PixelWidth()) / static_cast<float>(PixelHeight());
}

float Camera::UsedFieldOfView() const {
    return std::isfinite(FieldOfView) ? Core::Mathf::Clamp(FieldOfView, 1.0f, 179.0f) : 60.0f;
}

float Camera::UsedNear() const {
    return std::isfinite(NearClipPlane) ? std::max(NearClipPlane, 1e-4f) : 0.3f;
}

// Measured from the used near plane, so far stays beyond it even when near is set larger. A far
// that is not finite becomes near + 1000.
float Camera::UsedFar() const {
    const float nearPlane = UsedNear();
    return std::isfinite(FarClipPlane) ? std::max(FarClipPlane, nearPlane + 1e-3f) : nearPlane + 1000.0f;
}

// Fixes the width first and derives the height from it. At 60 degrees the landscape half height is
// tan(30°) = 0.577. A 16:9 screen gets a half width of 1.026 and keeps 0.577; a 9:16 screen keeps
// the width 1.026 but gets a half height of 1.026 / 0.5625 = 1.825, a vertical angle of about 123
// degrees.
Vector2 Camera::HalfExtentsAtUnitDepth() const {
    const float aspect = Aspect();
    const float landscapeHalfHeight = std::tan(UsedFieldOfView() * Core::Mathf::Deg2Rad * 0.5f);
    const float halfWidth = landscapeHalfHeight * std::max(aspect, ReferenceAspect);
    return {halfWidth, halfWidth / aspect};
}

float Camera::VerticalFieldOfView() const {
    return 2.0f * std::atan(HalfExtentsAtUnitDepth().y) * Core::Mathf::Rad2Deg;
}

Matrix4 Camera::ViewMatrix() const {
    const Scene::Transform& transform = GetTransform();
    const Core::Quaternion rotation = transform.Rotation();
    const Vector3 eye = transform.Position();
    const Vector3 x = rotation * Vector3::Right();
    const Vector3 y = rotation * Vector3::Up();
    const Vector3 z = rotation * Vector3::Forward();
    // Rows are the camera's axes (the transpose of its rotation), then the eye moved to the origin.
    Matrix4 view;
    view.At(0, 0) = x.x;
    view.At(0, 1) = x.y;
    view.At(0, 2) = x.z;
    view.At(1, 0) = y.x;
    view.At(1, 1) = y.y;
    view.At(1, 2) = y.z;
    view.At(2, 0) = z.x;
    view.At(2, 1) = z.y;
    view.At(2, 2) = z.z;
    // The eye is measured along the rotated axes: unrotated at (0, 0, -10) the last entry is 10,
    // so the world origin lies at depth 10.
    view.At(0, 3) = -Vector3::Dot(x, eye);
    view.At(1, 3) = -Vector3::Dot(y, eye);
    view.At(2, 3) = -Vector3::Dot(z, eye);
    return view;
}

Matrix4 Camera::ProjectionMatrix() const {
    return Matrix4::Perspective(VerticalFieldOfView(), Aspect(), UsedNear(), UsedFar());
}

// Does by hand what the matrices do, without near and far clipping, so points outside that range
// still get coordinates.
Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Scene::Transform& transform = GetTransform();
    const Vector3 view = transform.Rotation().Inverse() * (world - transform.Position());
    const Vector2 half = HalfExtentsAtUnitDepth();
    const float width = static_cast<float>(PixelWidth());
    const float height = static_cast<float>(PixelHeight());
    // Avoids dividing by a zero depth below.
    if (view.z == 0.0f) {
        return {width * 0.5f, height * 0.5f, 0.0f};
    }
    const float ndcX = view.x / (view.z * half.x);
    const float ndcY = view.y / (view.z * half.y);
    return {(ndcX + 1.0f) * 0.5f * width, (ndcY + 1.0f) * 0.5f * height, view.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    const Vector2 half = HalfExtentsAtUnitDepth();
    // Maps 0 ... width to -1 ... 1: on a 1920 pixel screen x = 480 gives -0.5. Multiplying by the
    // half extent and the depth then undoes the division in WorldToScreenPoint.
    const float ndcX = screen.x / static_cast<float>(PixelWidth()) * 2.0f - 1.0f;
    const float ndcY = screen.y / static_cast<float>(PixelHeight()) * 2.0f - 1.0f;
    const Vector3 view{ndcX * half.x * screen.z, ndcY * half.y * screen.z, screen.z};
    const Scene::Transform& transform = GetTransform();
    return transform.Position() + transform.Rotation() * view;
}

Ray Camera::ScreenPointToRay(Vector2 screen) const {
    const Vector2 half = HalfExtentsAtUnitDepth();
    const float ndcX = screen.x / static_cast<float>(PixelWidth()) * 2.0f - 1.0f;
    const float ndcY = screen.y / static_cast<float>(PixelHeight()) * 2.0f - 1.0f;
    const Vector3 viewAtUnitDepth{ndcX * half.x, ndcY * half.y, 1.0f};
    const Scene::Transform& transform = GetTransform();
    const Core::Quaternion rotation = transform.Rotation();
    // The vector is scaled before it is normalised: its z is 1, so times near it ends exactly on
    // the near plane. A unit vector would fall short of the plane away from the centre.
    return {transform.Position() + rotation * (viewAtUnitDepth * UsedNear()),
            (rotation * viewAtUnitDepth).Normalized()};
}

} // namespace Engine::Camera
