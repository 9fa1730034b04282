#pragma once
// Camera: a perspective view of the scene from its object's transform (looking along +z, y up).
//
// Screen coordinates are pixels with the origin at the bottom-left corner and +y up (as the
// pointer reports them); the screen size comes from the runtime's Screen service. Depth ("z" of
// screen points) is the distance along the camera's forward axis in world units.
//
// The main camera is the first enabled camera (in creation order) whose object is tagged
// "MainCamera":
//
//   if (Camera* main = Camera::Main(runtime)) {
//       Ray ray = main->ScreenPointToRay(pointer);
//   }

#include "engine/camera/Color.h"
#include "engine/camera/Ray.h"
#include "engine/core/Matrix4.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Behaviour.h"

#include <memory>

namespace Engine::Scene {
class Runtime;
}

namespace Engine::Camera {

namespace Detail {
class CameraRegistry;
}

class Camera final : public Scene::Behaviour {
public:
    static constexpr const char* MainCameraTag = "MainCamera";

    // The narrowest screen (width / height) that still shows FieldOfView vertically.
    static constexpr float ReferenceAspect = 16.0f / 9.0f;

    // Full vertical angle in degrees on a landscape screen (used clamped to 1 ... 179). Narrower
    // screens keep what ReferenceAspect shows across and see more along: a phone held upright sees
    // the same width of the level as one held sideways.
    float FieldOfView = 60.0f;
    float NearClipPlane = 0.3f;                       // world units; used as at least 1e-4
    float FarClipPlane = 1000.0f;                     // world units; used as at least near + 1e-3
    Color BackgroundColor{0.62f, 0.82f, 0.95f, 1.0f}; // what the frame is cleared to

    Camera() = default;
    Camera(const Camera& other);
    Camera& operator=(const Camera&) = delete;
    ~Camera() override;

    // The main camera of `runtime`, or null.
    static Camera* Main(const Scene::Runtime& runtime);

    int PixelWidth() const;
    int PixelHeight() const;
    float Aspect() const; // width / height
    // The vertical angle in degrees this screen's aspect gets: FieldOfView at ReferenceAspect or
    // wider, more on narrower screens.
    float VerticalFieldOfView() const;

    // World to view space (the camera at the origin looking along +z); no scale.
    Core::Matrix4 ViewMatrix() const;
    // View to clip space; view depth in [near, far] maps to clip z in [-w, w].
    Core::Matrix4 ProjectionMatrix() const;
    Core::Matrix4 ViewProjectionMatrix() const { return ProjectionMatrix() * ViewMatrix(); }

    // x, y in pixels; z the depth. Points behind the camera get a negative z (and mirrored x, y);
    // a point in the camera's own plane (z = 0) maps to the centre of the screen.
    Core::Vector3 WorldToScreenPoint(Core::Vector3 world) const;
    // The world point at depth screen.z under the pixel (screen.x, screen.y).
    Core::Vector3 ScreenToWorldPoint(Core::Vector3 screen) const;
    // From the near plane through the pixel, unit direction.
    Ray ScreenPointToRay(Core::Vector2 screen) const;

    static void Describe(Scene::TypeDesc<Camera>& d) {
        d.Field("FieldOfView", &Camera::FieldOfView)
            .Field("NearClipPlane", &Camera::NearClipPlane)
            .Field("FarClipPlane", &Camera::FarClipPlane)
            .Field("BackgroundColor", &Camera::BackgroundColor);
    }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    float UsedFieldOfView() const;
    float UsedNear() const;
    float UsedFar() const;
    // Half extents of the view at depth 1: tan(fov / 2) × aspect and tan(fov / 2), the width no
    // less than ReferenceAspect gives.
    Core::Vector2 HalfExtentsAtUnitDepth() const;

    std::shared_ptr<Detail::CameraRegistry> _registry;
};

} // namespace Engine::Camera
