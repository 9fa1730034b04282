#pragma once
// The plain description an Animator plays: layers of named states with keyframed tracks, the
// controller's triggers, and the transitions between states. Every type describes its fields, so a
// document loader fills it like any other struct:
//
//   AnimatorController door{
//       .Triggers = {"Open"},
//       .Layers = {{
//           .DefaultState = "Closed",
//           .States = {{.Name = "Closed"},
//                      {.Name = "Opening", .Duration = 0.5f, .Tracks = {{
//                           .Path = "Lid", .Property = TrackProperty::LocalRotation,
//                           .Keys = {{0.0f, {0, 0, 0}}, {0.5f, {-80, 0, 0}}}}}}},
//           .Transitions = {{.From = "Closed", .To = "Opening", .Trigger = "Open"}},
//       }},
//   };
//
// Times are in seconds from the start of the state. ValidateController lists everything an
// Animator would refuse; loaders call it to report errors against their own file.

#include <string>
#include <vector>

#include "engine/scene/Reflection.h"

namespace Engine::Anim {

// What a track writes on its target object.
enum class TrackProperty {
    LocalPosition, // 3 values
    LocalRotation, // 3 values: Euler degrees, interpolated per angle (no shortest-way wrap)
    LocalScale,    // 3 values
    Active,        // 1 value: non-zero activates; stepped, never interpolated
    Rgba,          // 4 values, RGBA, into the target's AnimatedColor (documents: "Color")
};
inline void Describe(Scene::EnumDesc<TrackProperty>& d) {
    d.Value("LocalPosition", TrackProperty::LocalPosition)
        .Value("LocalRotation", TrackProperty::LocalRotation)
        .Value("LocalScale", TrackProperty::LocalScale)
        .Value("Active", TrackProperty::Active)
        .Value("Color", TrackProperty::Rgba);
}

// Number of values each key of a track of this property holds.
int ValueCount(TrackProperty property);

struct Keyframe {
    float Time = 0.0f;          // seconds into the state
    std::vector<float> Value{}; // ValueCount(property) numbers

    static void Describe(Scene::TypeDesc<Keyframe>& d) {
        d.Field("Time", &Keyframe::Time).Field("Value", &Keyframe::Value);
    }
};

// Values between keys are linear; before the first key the first value holds, after the last key
// the last value.
struct AnimationTrack {
    // Object the track writes, relative to the Animator's object: "" is the object itself, "Lid" a
    // child, "Arm/Hand" a grandchild (inactive objects count).
    std::string Path{};
    TrackProperty Property = TrackProperty::LocalPosition;
    std::vector<Keyframe> Keys{}; // in increasing time order, at least one

    static void Describe(Scene::TypeDesc<AnimationTrack>& d) {
        d.Field("Path", &AnimationTrack::Path)
            .Field("Property", &AnimationTrack::Property)
            .Field("Keys", &AnimationTrack::Keys);
    }
};

struct AnimatorState {
    std::string Name{};
    float Duration = 1.0f; // seconds; 0 makes a static pose (normalised time 1 at once)
    bool Loop = false;     // plays on from the start; otherwise holds the last pose
    std::vector<AnimationTrack> Tracks{};

    static void Describe(Scene::TypeDesc<AnimatorState>& d) {
        d.Field("Name", &AnimatorState::Name)
            .Field("Duration", &AnimatorState::Duration)
            .Field("Loop", &AnimatorState::Loop)
            .Field("Tracks", &AnimatorState::Tracks);
    }
};

// Taken when its conditions hold: the trigger is set (if it names one) and the current state's
// normalised time has reached ExitTime (if HasExitTime). It needs at least one of the two.
// Transitions are instant; the destination starts at time 0.
struct AnimatorTransition {
    std::string From{};        // a state of the same layer; ignored when FromAnyState
    bool FromAnyState = false; // from whatever state the layer is in (the destination too); needs a trigger
    std::string To{};
    std::string Trigger{}; // empty: no trigger condition
    bool HasExitTime = false;
    float ExitTime = 1.0f; // normalised: 1 is the end of the first play-through

    static void Describe(Scene::TypeDesc<AnimatorTransition>& d) {
        d.Field("From", &AnimatorTransition::From)
            .Field("FromAnyState", &AnimatorTransition::FromAnyState)
            .Field("To", &AnimatorTransition::To)
            .Field("Trigger", &AnimatorTransition::Trigger)
            .Field("HasExitTime", &AnimatorTransition::HasExitTime)
            .Field("ExitTime", &AnimatorTransition::ExitTime);
    }
};

// Layers run side by side, each in one state; where two layers write the same property of the
// same object, the later layer wins.
struct AnimatorLayer {
    std::string Name{};
    std::string DefaultState{}; // empty: the first state
    std::vector<AnimatorState> States{};
    // Checked in order each frame, those FromAnyState first; the first that holds is taken.
    std::vector<AnimatorTransition> Transitions{};

    static void Describe(Scene::TypeDesc<AnimatorLayer>& d) {
        d.Field("Name", &AnimatorLayer::Name)
            .Field("DefaultState", &AnimatorLayer::DefaultState)
            .Field("States", &AnimatorLayer::States)
            .Field("Transitions", &AnimatorLayer::Transitions);
    }
};

struct AnimatorController {
    // Names SetTrigger accepts. A set trigger stays set until a transition uses it or it is reset.
    std::vector<std::string> Triggers{};
    std::vector<AnimatorLayer> Layers{};

    static void Describe(Scene::TypeDesc<AnimatorController>& d) {
        d.Field("Triggers", &AnimatorController::Triggers).Field("Layers", &AnimatorController::Layers);
    }
};

// One line per problem, each starting with the path of the offending field inside the controller
// ("Layers[0].Transitions[1].To: no state named \"Opne\" in this layer"). Empty when valid.
std::vector<std::string> ValidateController(const AnimatorController& controller);

} // namespace Engine::Anim
