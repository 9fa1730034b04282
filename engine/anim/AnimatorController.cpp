/*
 * Checks a controller description and collects its problems as text, without changing it or
 * stopping at the first one. ValidateController checks the triggers, then hands each layer to
 * ValidateLayer, which passes the tracks of each state to ValidateTrack. They all append to one
 * errors vector, so messages come out in the order of that walk. Each level extends the path it
 * was given, so a message can point at the exact field. Transitions look up their states in their
 * own layer but their trigger in the whole controller.
 */
#include "engine/anim/AnimatorController.h"

#include <cmath>
#include <string_view>

namespace Engine::Anim {

int ValueCount(TrackProperty property) {
    // There is no default label, so compilers can warn about an enumerator missing here. One left
    // out would return 0, and ValidateTrack would then reject its tracks.
    switch (property) {
    case TrackProperty::LocalPosition:
    case TrackProperty::LocalRotation:
    case TrackProperty::LocalScale:
        return 3;
    case TrackProperty::Active:
        return 1;
    case TrackProperty::Rgba:
        return 4;
    }
    return 0; // a number outside the enum (from a document): no valid arity
}

namespace {

std::string Quoted(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    quoted += text;
    quoted += '"';
    return quoted;
}

// Builds one step of an error path. An empty base adds no dot: ("", "Layers", 0) gives Layers[0],
// and ("Layers[0]", "States", 1) gives Layers[0].States[1].
std::string Index(std::string_view base, std::string_view list, std::size_t i) {
    return std::string(base) + (base.empty() ? "" : ".") + std::string(list) + "[" + std::to_string(i) + "]";
}

// Linear search. nameOf picks the string to compare, so the same code serves states and plain
// trigger names; the lambdas passed in return references to avoid copying each name.
template <class T, class Name> bool HasName(const std::vector<T>& items, std::string_view name, Name nameOf) {
    for (const T& item : items)
        if (nameOf(item) == name) return true;
    return false;
}

void ValidateTrack(const AnimationTrack& track, const std::string& at, std::vector<std::string>& errors) {
    const int count = ValueCount(track.Property);
    if (count == 0) {
        errors.push_back(at + ".Property: not a track property (" +
                         std::to_string(static_cast<int>(track.Property)) + ")");
        // Without a known value count no key can be checked, so one error stands for the whole
        // track.
        return;
    }
    if (track.Keys.empty()) {
        errors.push_back(at + ".Keys: a track needs at least one key");
        return;
    }
    float previous = 0.0f;
    for (std::size_t k = 0; k < track.Keys.size(); ++k) {
        const Keyframe& key = track.Keys[k];
        const std::string keyAt = Index(at, "Keys", k);
        // NaN compares false with everything, so the sign test alone would let it through.
        if (!std::isfinite(key.Time) || key.Time < 0.0f) {
            // Only a time that is finite and not negative goes on to the order check below. Equal
            // neighbouring times pass it.
            errors.push_back(keyAt + ".Time: expected a time of 0 or more seconds, found " +
                             std::to_string(key.Time));
        } else if (k > 0 && key.Time < previous) {
            errors.push_back(keyAt + ".Time: keys must be in time order (" + std::to_string(key.Time) +
                             " comes after " + std::to_string(previous) + ")");
        }
        // Each key is compared with its direct neighbour, not with the largest time so far: times
        // 0, 1, 0.5, 0.7 give one error, at Keys[2].
        previous = key.Time;
        if (static_cast<int>(key.Value.size()) != count) {
            errors.push_back(keyAt + ".Value: expected " + std::to_string(count) + " number" +
                             (count == 1 ? "" : "s") + ", found " + std::to_string(key.Value.size()));
            // Skips only the finite check of this key; the following keys are still examined.
            continue;
        }
        for (float v : key.Value) {
            if (!std::isfinite(v)) {
                errors.push_back(keyAt + ".Value: numbers must be finite");
                // One message per key is enough, however many of its numbers are bad.
                break;
            }
        }
    }
}

void ValidateLayer(const AnimatorController& controller, const AnimatorLayer& layer, const std::string& at,
                   std::vector<std::string>& errors) {
    auto stateName = [](const AnimatorState& s) -> const std::string& { return s.Name; };
    // Checking goes on after this error, so a layer without states also reports a DefaultState
    // that is set and every state its transitions name.
    if (layer.States.empty()) {
        errors.push_back(at + ".States: a layer needs at least one state");
    }
    if (!layer.DefaultState.empty() && !HasName(layer.States, layer.DefaultState, stateName)) {
        errors.push_back(at + ".DefaultState: no state named " + Quoted(layer.DefaultState) +
                         " in this layer");
    }
    for (std::size_t s = 0; s < layer.States.size(); ++s) {
        const AnimatorState& state = layer.States[s];
        const std::string stateAt = Index(at, "States", s);
        if (state.Name.empty()) {
            errors.push_back(stateAt + ".Name: a state needs a name");
        }
        // Looks only at earlier states, so the first holder of a name is not reported. Three
        // states named Idle give two errors, both referring to the first one. Unnamed states are
        // left out, since they already have their own error.
        for (std::size_t other = 0; other < s; ++other) {
            if (!state.Name.empty() && layer.States[other].Name == state.Name) {
                errors.push_back(stateAt + ".Name: " + Quoted(state.Name) +
                                 " is already the name of States[" + std::to_string(other) + "]");
                break;
            }
        }
        if (!std::isfinite(state.Duration) || state.Duration < 0.0f) {
            errors.push_back(stateAt + ".Duration: expected 0 or more seconds, found " +
                             std::to_string(state.Duration));
        }
        for (std::size_t t = 0; t < state.Tracks.size(); ++t) {
            ValidateTrack(state.Tracks[t], Index(stateAt, "Tracks", t), errors);
        }
    }
    for (std::size_t t = 0; t < layer.Transitions.size(); ++t) {
        const AnimatorTransition& transition = layer.Transitions[t];
        const std::string transitionAt = Index(at, "Transitions", t);
        // From is not looked up when FromAnyState is set, so a leftover name there does no harm.
        if (!transition.FromAnyState && !HasName(layer.States, transition.From, stateName)) {
            errors.push_back(transitionAt + ".From: no state named " + Quoted(transition.From) +
                             " in this layer");
        }
        if (!HasName(layer.States, transition.To, stateName)) {
            errors.push_back(transitionAt + ".To: no state named " + Quoted(transition.To) +
                             " in this layer");
        }
        if (!transition.Trigger.empty() &&
            !HasName(controller.Triggers, transition.Trigger,
                     [](const std::string& n) -> const std::string& { return n; })) {
            errors.push_back(transitionAt + ".Trigger: no trigger named " + Quoted(transition.Trigger) +
                             " in the controller's Triggers");
        }
        // The two branches split the triggerless cases: with no exit time there is no condition at
        // all, while reaching the second branch means HasExitTime is set and only the any-state
        // source is wrong.
        if (transition.Trigger.empty() && !transition.HasExitTime) {
            errors.push_back(transitionAt +
                             ": needs a Trigger or HasExitTime, or it would be taken every frame");
        } else if (transition.Trigger.empty() && transition.FromAnyState) {
            // Exit time alone from any state would restart the destination over and over.
            errors.push_back(transitionAt + ".Trigger: a transition FromAnyState needs a trigger");
        }
        // ExitTime counts only with HasExitTime, so an odd value in an unused field passes. There
        // is no upper limit: 2.5 is accepted.
        if (transition.HasExitTime && (!std::isfinite(transition.ExitTime) || transition.ExitTime < 0.0f)) {
            errors.push_back(transitionAt + ".ExitTime: expected a normalised time of 0 or more, found " +
                             std::to_string(transition.ExitTime));
        }
    }
}

} // namespace

std::vector<std::string> ValidateController(const AnimatorController& controller) {
    std::vector<std::string> errors;
    for (std::size_t i = 0; i < controller.Triggers.size(); ++i) {
        const std::string at = Index("", "Triggers", i);
        if (controller.Triggers[i].empty()) {
            errors.push_back(at + ": a trigger needs a name");
        }
        // As with state names, each repeat is reported once, at the later entry.
        for (std::size_t other = 0; other < i; ++other) {
            if (!controller.Triggers[i].empty() && controller.Triggers[other] == controller.Triggers[i]) {
                errors.push_back(at + ": " + Quoted(controller.Triggers[i]) + " is listed twice");
                break;
            }
        }
    }
    for (std::size_t l = 0; l < controller.Layers.size(); ++l) {
        ValidateLayer(controller, controller.Layers[l], Index("", "Layers", l), errors);
    }
    return errors;
}

} // namespace Engine::Anim
