/*
 * Turns a controller into index tables on first use and plays it one evaluation at a time.
 * EnsureStates validates the controller and resolves state and trigger names; EnsureBindings then
 * resolves track paths to scene objects. Advance is the path by which poses reach the scene: it
 * moves each layer's time and takes at most one transition per layer, clears the triggers that
 * were used, then writes the poses in layer order, so a later layer wins where two drive the same
 * property. The _checked and _bound flags guard the two caches and must be cleared when the
 * controller is replaced.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Transform.h"

namespace Engine::Anim {

using Core::Log;
using Core::Vector3;

// Only the settings are copied. The tables and bindings keep their empty defaults, so the clone
// builds its own; copied bindings would make it move the source's objects.
Animator::Animator(const Animator& other)
    : Behaviour(other), UpdateMode(other.UpdateMode), _controller(other._controller) {}

// Both flags are dropped before EnsureStates, or it would return the old verdict. Validation
// happens now, for the return value, while the paths are bound at the next evaluation.
bool Animator::SetController(AnimatorController controller) {
    _controller = std::move(controller);
    _checked = false;
    _bound = false;
    _bindings.clear();
    return EnsureStates();
}

bool Animator::HasValidController() const {
    return EnsureStates();
}

// Runs its body once per controller. The verdict is remembered even when it is a refusal, so an
// invalid controller logs its errors once and not on every query or frame.
bool Animator::EnsureStates() const {
    if (_checked) {
        return _valid;
    }
    _checked = true;
    // Emptied before validation, so a refused controller leaves no tables of the previous one
    // behind.
    _layers.clear();
    _transitions.clear();
    _triggers.clear();
    _consumed.clear();
    const std::vector<std::string> errors = ValidateController(_controller);
    _valid = errors.empty();
    if (!_valid) {
        for (const std::string& error : errors) {
            Log::Error("Animator controller refused: " + error, Name());
        }
        return false;
    }
    _triggers.assign(_controller.Triggers.size(), 0);
    _consumed.assign(_controller.Triggers.size(), 0);
    _layers.resize(_controller.Layers.size());
    _transitions.resize(_controller.Layers.size());
    for (std::size_t l = 0; l < _controller.Layers.size(); ++l) {
        const AnimatorLayer& layer = _controller.Layers[l];
        // Gives -1 for a name that is not found. In a transition's From that same value means any
        // state, so a transition must name a state its layer has.
        auto stateIndex = [&layer](std::string_view name) {
            for (std::size_t s = 0; s < layer.States.size(); ++s)
                if (layer.States[s].Name == name) return static_cast<int>(s);
            return -1;
        };
        // Two passes put the any-state transitions first and keep the controller's order within
        // each group. AdvanceLayer takes the first match, so this order is the priority: A to B,
        // any to C is stored as any to C, A to B.
        for (int pass = 0; pass < 2; ++pass) {
            for (const AnimatorTransition& t : layer.Transitions) {
                if (t.FromAnyState != (pass == 0)) {
                    continue;
                }
                // A trigger index of -1 stands for a transition that needs no trigger.
                _transitions[l].push_back({t.FromAnyState ? -1 : stateIndex(t.From), stateIndex(t.To),
                                           t.Trigger.empty() ? -1 : FindTrigger(t.Trigger), t.HasExitTime,
                                           t.ExitTime});
            }
        }
    }
    Reset();
    return true;
}

void Animator::Reset() const {
    for (std::size_t l = 0; l < _layers.size(); ++l) {
        const AnimatorLayer& layer = _controller.Layers[l];
        // The first state is the fallback when the layer names no default.
        int state = 0;
        for (std::size_t s = 0; s < layer.States.size(); ++s) {
            if (!layer.DefaultState.empty() && layer.States[s].Name == layer.DefaultState) {
                state = static_cast<int>(s);
            }
        }
        Enter(_layers[l], state, 0.0);
    }
    // Only the set flags need clearing here; Advance zeroes _consumed itself at the end of each
    // evaluation.
    std::fill(_triggers.begin(), _triggers.end(), 0);
}

// Fresh makes the next AdvanceLayer leave the time alone, so the pose at exactly this time is
// shown before the state moves on.
void Animator::Enter(LayerRuntime& layer, int state, double time) const {
    layer.State = state;
    layer.Time = time;
    layer.Fresh = true;
}

// Looks the paths up once per controller. Objects added or renamed below the animator later are
// not picked up until SetController clears _bound.
void Animator::EnsureBindings() {
    if (_bound || !EnsureStates()) {
        return;
    }
    _bound = true;
    _bindings.clear();
    _trackBinding.assign(_controller.Layers.size(), {});
    for (std::size_t l = 0; l < _controller.Layers.size(); ++l) {
        const AnimatorLayer& layer = _controller.Layers[l];
        _trackBinding[l].resize(layer.States.size());
        for (std::size_t s = 0; s < layer.States.size(); ++s) {
            for (const AnimationTrack& track : layer.States[s].Tracks) {
                // Tracks with the same path share one binding across states and layers, which also
                // limits the missing-path warning to one per path. Tracks store an index, since
                // pointers into _bindings would go stale as it grows.
                auto found = std::find_if(_bindings.begin(), _bindings.end(),
                                          [&track](const Binding& b) { return b.Path == track.Path; });
                if (found == _bindings.end()) {
                    Binding binding;
                    binding.Path = track.Path;
                    Scene::Transform* target =
                        track.Path.empty() ? &GetTransform() : GetTransform().Find(track.Path);
                    if (target == nullptr) {
                        Log::Warning("Animator: no object at path \"" + track.Path + "\" below \"" + Name() +
                                         "\"; its tracks are skipped",
                                     Name());
                    } else {
                        binding.Target = &target->GetGameObject();
                    }
                    // A binding without a target is stored as well, so every track still has an
                    // entry and ApplyPose can skip it by its null target.
                    _bindings.push_back(std::move(binding));
                    // push_back may move the elements, so the iterator from the search can no
                    // longer be used.
                    found = _bindings.end() - 1;
                }
                found->NeedsColor = found->NeedsColor || track.Property == TrackProperty::Rgba;
                _trackBinding[l][s].push_back(static_cast<int>(found - _bindings.begin()));
            }
        }
    }
    // Done after all tracks have been seen, because any one of them can set NeedsColor on a shared
    // binding. An AnimatedColor already on the object is reused, so two animators or layers can
    // write to the same one.
    for (Binding& binding : _bindings) {
        if (binding.NeedsColor && binding.Target) {
            AnimatedColor* color = binding.Target->GetComponent<AnimatedColor>();
            binding.Color = color != nullptr ? color : &binding.Target->AddComponent<AnimatedColor>();
        }
    }
}

const AnimatorState* Animator::StateOf(std::size_t layer) const {
    const int state = _layers[layer].State;
    return state >= 0 ? &_controller.Layers[layer].States[static_cast<std::size_t>(state)] : nullptr;
}

// Not wrapped for loops: 3 s in a 2 s state gives 1.5. A state without duration reports 1, which
// avoids dividing by zero and lets exit times up to 1 pass at once.
float Animator::NormalizedTime(std::size_t layer) const {
    const AnimatorState* state = StateOf(layer);
    if (state == nullptr) {
        return 0.0f;
    }
    if (state->Duration <= 0.0f) {
        return 1.0f;
    }
    return static_cast<float>(_layers[layer].Time / state->Duration);
}

int Animator::FindTrigger(std::string_view name) const {
    for (std::size_t i = 0; i < _controller.Triggers.size(); ++i)
        if (_controller.Triggers[i] == name) return static_cast<int>(i);
    return -1;
}

// The flag stays set across evaluations until a transition uses it, ResetTrigger clears it or the
// controller is replaced. Setting it twice counts as once.
void Animator::SetTrigger(std::string_view name) {
    if (!EnsureStates()) {
        return;
    }
    const int trigger = FindTrigger(name);
    if (trigger < 0) {
        Log::Warning("Animator: no trigger \"" + std::string(name) + "\" in the controller", Name());
        return;
    }
    _triggers[static_cast<std::size_t>(trigger)] = 1;
}

void Animator::ResetTrigger(std::string_view name) {
    if (!EnsureStates()) {
        return;
    }
    const int trigger = FindTrigger(name);
    if (trigger < 0) {
        Log::Warning("Animator: no trigger \"" + std::string(name) + "\" in the controller", Name());
        return;
    }
    _triggers[static_cast<std::size_t>(trigger)] = 0;
}

// An unknown name gives false without a warning, unlike the two setters. A trigger used by a
// transition reads as unset once that Advance has finished.
bool Animator::IsTriggerSet(std::string_view name) const {
    if (!EnsureStates()) {
        return false;
    }
    const int trigger = FindTrigger(name);
    return trigger >= 0 && _triggers[static_cast<std::size_t>(trigger)] != 0;
}

bool Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    if (!EnsureStates()) {
        return false;
    }
    // The sign is tested first, because a negative layer cast to size_t would become a huge index.
    if (layer < 0 || static_cast<std::size_t>(layer) >= _layers.size()) {
        Log::Warning("Animator: no layer " + std::to_string(layer) + " to play \"" + std::string(stateName) +
                         "\" on",
                     Name());
        return false;
    }
    const AnimatorLayer& description = _controller.Layers[static_cast<std::size_t>(layer)];
    for (std::size_t s = 0; s < description.States.size(); ++s) {
        if (description.States[s].Name == stateName) {
            // Infinity counts as 0 too, and values above 1 are kept. In a 2 s state 2.25 starts at
            // 4.5 s, which shows the pose at 0.5 s if it loops and the end pose if not.
            const float start =
                std::isfinite(normalizedTime) && normalizedTime > 0.0f ? normalizedTime : 0.0f;
            Enter(_layers[static_cast<std::size_t>(layer)], static_cast<int>(s),
                  static_cast<double>(start) * description.States[s].Duration);
            return true;
        }
    }
    Log::Warning("Animator: no state \"" + std::string(stateName) + "\" on layer " + std::to_string(layer),
                 Name());
    return false;
}

int Animator::LayerCount() const {
    return EnsureStates() ? static_cast<int>(_layers.size()) : 0;
}

// Reads the layer tables and not the scene, so right after Play it already reports the new state
// although its pose has not been written.
AnimatorStateInfo Animator::GetCurrentStateInfo(int layer) const {
    AnimatorStateInfo info;
    if (!EnsureStates() || layer < 0 || static_cast<std::size_t>(layer) >= _layers.size()) {
        return info;
    }
    const auto index = static_cast<std::size_t>(layer);
    if (const AnimatorState* state = StateOf(index)) {
        info.Name = state->Name;
        info.StateIndex = _layers[index].State;
        info.NormalizedTime = NormalizedTime(index);
        info.Length = state->Duration;
        info.Loop = state->Loop;
    }
    return info;
}

// Binds ahead of the first Update, and does nothing if an earlier Advance has already bound.
void Animator::Start() {
    EnsureBindings();
}

void Animator::Update() {
    const Core::Clock& clock = GetRuntime().GetClock();
    Advance(UpdateMode == AnimatorUpdateMode::UnscaledTime ? clock.UnscaledDeltaTime() : clock.DeltaTime());
}

void Animator::Advance(float deltaSeconds) {
    EnsureBindings();
    // _valid is current here, because EnsureBindings has run EnsureStates for any controller not
    // yet bound.
    if (!_valid) {
        return;
    }
    // A NaN or infinite step also becomes 0; added to a layer's time it would stay there for all
    // later frames.
    const double delta = std::isfinite(deltaSeconds) && deltaSeconds > 0.0f ? deltaSeconds : 0.0;
    for (std::size_t l = 0; l < _layers.size(); ++l) {
        AdvanceLayer(l, delta);
    }
    // Triggers are cleared only after every layer had its look, so layers can share one.
    for (std::size_t t = 0; t < _consumed.size(); ++t) {
        // Only used triggers are cleared. One that no transition could take yet stays set for a
        // later evaluation.
        if (_consumed[t] != 0) {
            _triggers[t] = 0;
            _consumed[t] = 0;
        }
    }
    for (std::size_t l = 0; l < _layers.size(); ++l) {
        ApplyPose(l);
    }
}

void Animator::AdvanceLayer(std::size_t l, double deltaSeconds) {
    LayerRuntime& layer = _layers[l];
    // Returns before the transitions are looked at, so a state that was just entered cannot be
    // left in the same evaluation. A trigger set meanwhile waits for the next one.
    if (layer.Fresh) {
        layer.Fresh = false;
        return;
    }
    layer.Time += deltaSeconds;
    const float normalized = NormalizedTime(l);
    for (const Transition& t : _transitions[l]) {
        // From is -1 for any-state transitions, which therefore also match while the layer is
        // already in their destination and restart it.
        if (t.From >= 0 && t.From != layer.State) {
            continue;
        }
        if (t.Trigger >= 0 && _triggers[static_cast<std::size_t>(t.Trigger)] == 0) {
            continue;
        }
        // Compared with the unwrapped time, so an exit time of 0.75 on a looping state stays
        // passed in later rounds: 1.1 meets it as well.
        if (t.HasExitTime && normalized < t.ExitTime) {
            continue;
        }
        if (t.Trigger >= 0) {
            _consumed[static_cast<std::size_t>(t.Trigger)] = 1;
        }
        // Time beyond the exit point is dropped: leaving a 1 s state at 1.04 s starts the next one
        // at 0, not 0.04. Returning right after limits a layer to one transition per evaluation.
        Enter(layer, t.To, 0.0);
        layer.Fresh = false; // its entry pose is shown this frame
        return;
    }
}

namespace {

// Index of the last key at or before `time` (0 when time precedes every key).
std::size_t KeyBefore(const std::vector<Keyframe>& keys, float time) {
    // Needs keys sorted by time. Where keys share a time the last one counts: for times 0, 1, 1, 2
    // and time 1 the result is index 2.
    const auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                        [](float t, const Keyframe& key) { return t < key.Time; });
    return after == keys.begin() ? 0 : static_cast<std::size_t>(after - keys.begin()) - 1;
}

// Needs at least one key. Holds the first value before the first key and the last value after the
// last one, and blends linearly between. Keys of 10 at 0 s and 20 at 2 s give 12.5 at 0.5 s;
// stepped gives 10 until the next key.
float Sample(const std::vector<Keyframe>& keys, float time, std::size_t component, bool stepped) {
    const std::size_t i = KeyBefore(keys, time);
    const Keyframe& a = keys[i];
    if (stepped || i + 1 >= keys.size() || time <= a.Time) {
        return a.Value[component];
    }
    const Keyframe& b = keys[i + 1];
    const float span = b.Time - a.Time;
    const float t = span > 0.0f ? (time - a.Time) / span : 1.0f;
    return a.Value[component] + (b.Value[component] - a.Value[component]) * t;
}

Vector3 Sample3(const std::vector<Keyframe>& keys, float time) {
    return {Sample(keys, time, 0, false), Sample(keys, time, 1, false), Sample(keys, time, 2, false)};
}

} // namespace

void Animator::ApplyPose(std::size_t l) {
    const AnimatorState* state = StateOf(l);
    if (state == nullptr) {
        return;
    }
    const double time = _layers[l].Time;
    // Maps the state's time onto its keys: 5 s in a 2 s state becomes 1 s when looping and 2 s
    // when not. A loop at exactly 4 s is back at 0. A state without duration samples at 0,
    // although its normalized time is 1.
    float local = 0.0f;
    if (state->Duration > 0.0f) {
        local = static_cast<float>(state->Loop ? std::fmod(time, static_cast<double>(state->Duration))
                                               : std::min(time, static_cast<double>(state->Duration)));
    }
    // Runs parallel to state->Tracks, one binding index per track in the same order.
    const std::vector<int>& bindings = _trackBinding[l][static_cast<std::size_t>(_layers[l].State)];
    for (std::size_t i = 0; i < state->Tracks.size(); ++i) {
        const AnimationTrack& track = state->Tracks[i];
        Binding& binding = _bindings[static_cast<std::size_t>(bindings[i])];
        Scene::GameObject* target = binding.Target.Get();
        if (target == nullptr) {
            continue;
        }
        Scene::Transform& transform = target->GetTransform();
        switch (track.Property) {
        case TrackProperty::LocalPosition:
            transform.SetLocalPosition(Sample3(track.Keys, local));
            break;
        case TrackProperty::LocalRotation:
            // The angles are blended one by one before the quaternion is made, so keys of 350 and
            // 10 degrees pass through 180 and do not take the short way round.
            transform.SetLocalRotation(Core::Quaternion::Euler(Sample3(track.Keys, local)));
            break;
        case TrackProperty::LocalScale:
            transform.SetLocalScale(Sample3(track.Keys, local));
            break;
        case TrackProperty::Active: {
            // Stepped, so the flag changes at a key and not partway: keys of 1 at 0 s and 0 at 1 s
            // keep the object active until 1 s.
            const bool active = Sample(track.Keys, local, 0, true) != 0.0f;
            // SetActive is called only on a change, not on every evaluation that repeats the same
            // value.
            if (target->ActiveSelf() != active) {
                target->SetActive(active);
            }
            break;
        }
        case TrackProperty::Rgba:
            if (AnimatedColor* color = binding.Color.Get()) {
                color->Value = {Sample(track.Keys, local, 0, false), Sample(track.Keys, local, 1, false),
                                Sample(track.Keys, local, 2, false), Sample(track.Keys, local, 3, false)};
            }
            break;
        }
    }
}

} // namespace Engine::Anim
