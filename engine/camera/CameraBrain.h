#pragma once
// CameraBrain: put it on the camera's object; every LateUpdate (frame step 7) it updates the
// enabled virtual cameras and moves its object (and the Camera's field of view) to the live one:
// the enabled virtual camera with the highest Priority, the most recently enabled among equals.
//
// When the live camera changes the brain blends from where the camera is to the new one over
// BlendTime seconds (the target keeps moving meanwhile): position and field of view by linear
// interpolation, rotation by slerp, with the weight eased in and out (3t² - 2t³) or linear. A change
// in the middle of a blend starts a new blend from the pose of that moment. A live camera after none
// (the first one, say), and every change with BlendStyle::Cut or a BlendTime of 0, is taken at once. With no
// enabled virtual camera the brain leaves the camera alone.

#include <memory>

#include "engine/camera/VirtualCamera.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace Engine::Camera {

namespace Detail {
class CameraRegistry;
}

enum class BlendStyle { Cut = 0, EaseInOut = 1, Linear = 2 };
inline void Describe(Scene::EnumDesc<BlendStyle>& d) {
    d.Value("Cut", BlendStyle::Cut)
        .Value("EaseInOut", BlendStyle::EaseInOut)
        .Value("Linear", BlendStyle::Linear);
}

class CameraBrain final : public Scene::Behaviour {
public:
    static constexpr float DefaultBlendTime = 2.0f;

    BlendStyle DefaultBlend = BlendStyle::EaseInOut;
    float BlendTime = DefaultBlendTime; // seconds
    bool IgnoreTimeScale = false;       // blend and damp on real time

    CameraBrain() = default;
    CameraBrain(const CameraBrain& other);
    CameraBrain& operator=(const CameraBrain&) = delete;

    // The virtual camera the brain follows now (the one it blends to while blending), or null.
    VirtualCamera* ActiveVirtualCamera() const { return _live.Get(); }
    bool IsBlending() const { return _blending; }
    // Share of the current blend's time gone by, 0 ... 1 (1 when not blending).
    float BlendProgress() const;

    // The blend weight at time share t (clamped to [0, 1]) for a style.
    static float BlendWeight(BlendStyle style, float t);

    static void Describe(Scene::TypeDesc<CameraBrain>& d) {
        d.Field("DefaultBlend", &CameraBrain::DefaultBlend)
            .Field("BlendTime", &CameraBrain::BlendTime)
            .Field("IgnoreTimeScale", &CameraBrain::IgnoreTimeScale);
    }

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    VirtualCamera* Choose() const;
    CameraPose CurrentPose() const;
    void Apply(const CameraPose& pose);

    std::shared_ptr<Detail::CameraRegistry> _registry;
    Scene::Ref<VirtualCamera> _live;
    CameraPose _blendFrom;
    BlendStyle _blendStyle = BlendStyle::EaseInOut;
    float _blendDuration = 0.0f;
    float _blendElapsed = 0.0f;
    bool _blending = false;
};

} // namespace Engine::Camera
