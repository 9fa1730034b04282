#pragma once
// Animator: plays an AnimatorController on its object and the objects below it.
//
//   auto& animator = building.AddComponent<Animator>(doorController);
//   animator.SetTrigger("Open");              // taken by the next frame's transition check
//   animator.Play("Show", 0, 1.0f);           // jump to the end pose of "Show" on layer 0
//
// Evaluated once per frame in the Update step (frame step 5) while enabled; disabling it (or its
// object) holds the pose it last wrote, and enabling it again carries on from the same state and
// time. Time comes from the Runtime's clock: scaled delta time, or real delta time when UpdateMode
// is UnscaledTime, so such an animator plays on while the time scale is 0.
//
// Each frame, for every layer: the state's time advances, then the first transition whose
// conditions hold is taken (the destination starts at time 0); then every track of each layer's
// state writes its value. A state that was just entered (the default state on the first frame, or
// one picked by Play) shows its pose at its entry time that frame and advances from the next.
// Properties without a track in the current state are left as they are.
//
// A controller that fails ValidateController is refused: its errors are logged with the object's
// name and the animator plays nothing until a valid one is set. A track whose path names no object
// is skipped (with a warning, once per path, when the animator binds on its first evaluation).

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatedColor.h"
#include "engine/anim/AnimatorController.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace Engine::Scene {
class GameObject;
}

namespace Engine::Anim {

// Numbering is part of the data: documents may give the mode as a number (2 = UnscaledTime).
enum class AnimatorUpdateMode {
    Normal = 0,         // scaled delta time
    AnimatePhysics = 1, // scaled delta time as well; kept for the data's sake (there is no physics pose)
    UnscaledTime = 2,   // real delta time, ignores the time scale
};
inline void Describe(Scene::EnumDesc<AnimatorUpdateMode>& d) {
    d.Value("Normal", AnimatorUpdateMode::Normal)
        .Value("AnimatePhysics", AnimatorUpdateMode::AnimatePhysics)
        .Value("UnscaledTime", AnimatorUpdateMode::UnscaledTime);
}

struct AnimatorStateInfo {
    std::string_view Name; // empty when the layer has no state; valid until the controller changes
    int StateIndex = -1;
    // Time in the state divided by its duration. Grows past 1: a looping state counts its rounds in
    // the whole part, a non-looping one holds its last pose from 1 on. 1 at once for a 0 s state.
    float NormalizedTime = 0.0f;
    float Length = 0.0f; // seconds
    bool Loop = false;

    bool IsName(std::string_view name) const { return StateIndex >= 0 && Name == name; }
};

class Animator final : public Scene::Behaviour {
public:
    AnimatorUpdateMode UpdateMode = AnimatorUpdateMode::Normal;

    Animator() = default;
    explicit Animator(AnimatorController controller) : _controller(std::move(controller)) {}
    // A clone starts afresh in its default state, bound to its own hierarchy.
    Animator(const Animator& other);
    Animator& operator=(const Animator&) = delete;

    const AnimatorController& Controller() const { return _controller; }
    // Replaces the controller and starts every layer in its default state, triggers cleared. False
    // (errors logged) when it is invalid; the animator then plays nothing.
    bool SetController(AnimatorController controller);
    // The controller passed validation (checked on first use).
    bool HasValidController() const;

    // Unknown names log a warning and change nothing.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;

    // Switches `layer` to the named state now, at normalisedTime × its duration (negative or NaN:
    // 0); the pose follows at the next evaluation. Unknown layer or state: a warning and false.
    bool Play(std::string_view stateName, int layer = 0, float normalizedTime = 0.0f);

    int LayerCount() const;
    // An empty info (StateIndex -1) for a layer that does not exist.
    AnimatorStateInfo GetCurrentStateInfo(int layer = 0) const;

    // Evaluates once now, as the frame does, advancing by deltaSeconds (negative counts as 0), even
    // while disabled. Advance(0) applies the pose of a Play at once.
    void Advance(float deltaSeconds);

    static void Describe(Scene::TypeDesc<Animator>& d) {
        d.Field("Controller", &Animator::_controller).Field("UpdateMode", &Animator::UpdateMode);
    }

protected:
    void Start() override;
    void Update() override;

private:
    struct LayerRuntime {
        int State = -1;
        double Time = 0.0; // seconds in the state; double so long loops keep their precision
        bool Fresh = true; // entered since the last evaluation: do not advance yet
    };
    struct Transition {
        int From = -1; // -1: any state
        int To = 0;
        int Trigger = -1;
        bool HasExitTime = false;
        float ExitTime = 1.0f;
    };
    struct Binding {
        std::string Path;
        Scene::Ref<Scene::GameObject> Target;
        Scene::Ref<AnimatedColor> Color;
        bool NeedsColor = false;
    };

    // Builds the layer, trigger and transition tables from the controller (names resolved once).
    bool EnsureStates() const;
    void EnsureBindings();
    void Reset() const;
    void Enter(LayerRuntime& layer, int state, double time) const;
    const AnimatorState* StateOf(std::size_t layer) const;
    float NormalizedTime(std::size_t layer) const;
    int FindTrigger(std::string_view name) const;
    void AdvanceLayer(std::size_t layer, double deltaSeconds);
    void ApplyPose(std::size_t layer);

    AnimatorController _controller;

    // Derived from _controller; mutable so that const queries can build them on first use.
    mutable bool _checked = false;
    mutable bool _valid = false;
    mutable std::vector<LayerRuntime> _layers;
    mutable std::vector<std::vector<Transition>> _transitions;        // per layer, FromAnyState first
    mutable std::vector<char> _triggers;                              // set flags, by controller index
    mutable std::vector<char> _consumed;                              // used by a transition this evaluation
    mutable std::vector<std::vector<std::vector<int>>> _trackBinding; // [layer][state][track] -> binding

    bool _bound = false;
    std::vector<Binding> _bindings;
};

} // namespace Engine::Anim
