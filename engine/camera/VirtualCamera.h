#pragma once
// VirtualCamera: a camera pose that a CameraBrain may take over. It places its own transform each
// frame: at the Follow target's position plus FollowOffset (world axes), turned to look at the
// LookAt target. Without Follow it stays where its transform is; without LookAt it keeps its
// rotation. The brain on the main camera follows the enabled virtual camera of highest Priority.
//
// Damping is a time constant in seconds: each frame the pose covers 1 - exp(-dt / damping) of the
// way to where it should be (0 snaps). The first update after enabling always snaps.
//
// Virtual cameras are updated by the brain in LateUpdate (frame step 7), once per frame however
// many brains there are; they do nothing on their own.

#include <cstdint>
#include <memory>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace Engine::Camera {

namespace Detail {
class CameraRegistry;
}

struct CameraPose {
    Core::Vector3 Position;
    Core::Quaternion Rotation;
    float FieldOfView = 60.0f; // vertical degrees
};

class VirtualCamera final : public Scene::Behaviour {
public:
    int Priority = 10;
    Scene::Ref<Scene::Transform> Follow;
    Scene::Ref<Scene::Transform> LookAt;
    Core::Vector3 FollowOffset{0.0f, 0.0f, -10.0f};
    float FollowDamping = 0.0f; // seconds
    float LookAtDamping = 0.0f; // seconds
    float FieldOfView = 60.0f;  // what the brain gives the camera while this one is live

    VirtualCamera() = default;
    VirtualCamera(const VirtualCamera& other);
    VirtualCamera& operator=(const VirtualCamera&) = delete;
    ~VirtualCamera() override;

    // Its transform's pose and FieldOfView.
    CameraPose State() const;
    // Moves its transform towards the follow point and turns it towards the look-at target. Runs
    // at most once per frame of its Runtime (later calls in the same frame do nothing).
    void UpdateState(float deltaSeconds);
    // The next UpdateState snaps instead of damping.
    void Snap() { _snapNext = true; }

    static void Describe(Scene::TypeDesc<VirtualCamera>& d) {
        d.Field("Priority", &VirtualCamera::Priority)
            .Field("Follow", &VirtualCamera::Follow)
            .Field("LookAt", &VirtualCamera::LookAt)
            .Field("FollowOffset", &VirtualCamera::FollowOffset)
            .Field("FollowDamping", &VirtualCamera::FollowDamping)
            .Field("LookAtDamping", &VirtualCamera::LookAtDamping)
            .Field("FieldOfView", &VirtualCamera::FieldOfView);
    }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<Detail::CameraRegistry> _registry;
    std::int64_t _updatedFrame = -1;
    bool _snapNext = true;
};

} // namespace Engine::Camera
