/*
 * Checks what ValidateController reports for controllers with one thing wrong, what an Animator
 * does when it is given one of those, and how the animation types look through the type registry.
 * The first two tests start from one small valid controller, change it and compare the outcome, so
 * the expected messages depend on the indices and values in that base. The first needs no scene.
 * The second ticks a Runtime with the log captured, and the third goes from a registry lookup to a
 * write into a live component.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "engine/anim/AnimTypes.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/scene/Runtime.h"

using namespace Engine::Anim;
using Engine::Core::LogLevel;
using Engine::Core::ScopedLogCapture;

namespace {

// Builds a fresh controller for each caller, so a change in one case cannot leak into the next.
// The error paths expected below count on this layout: Transitions[0] goes A to B on "Go",
// Transitions[1] goes B to A on exit time alone, and States[0] carries the single track, whose two
// keys move x from 0 to 1 in one second. Adding or reordering entries here changes those paths.
AnimatorController Valid() {
    return {
        .Triggers = {"Go"},
        .Layers = {{
            .States = {{.Name = "A",
                        .Duration = 1.0f,
                        .Tracks = {{.Path = "Arm",
                                    .Property = TrackProperty::LocalPosition,
                                    .Keys = {{0.0f, {0, 0, 0}}, {1.0f, {1, 0, 0}}}}}},
                       {.Name = "B"}},
            .Transitions = {{.From = "A", .To = "B", .Trigger = "Go"},
                            {.From = "B", .To = "A", .HasExitTime = true}},
        }},
    };
}

// One change to a valid controller and the result it must give. An empty Error marks a change that
// has to leave the controller valid.
struct BadCase {
    const char* What;
    std::function<void(AnimatorController&)> Break;
    const char* Error; // the whole message
};

TEST(ControllerValidationTest, EveryProblemIsNamedByItsPath) {
    // The base must be free of errors first, or the check below for exactly one error would count
    // problems the change did not cause.
    ASSERT_TRUE(ValidateController(Valid()).empty());
    ASSERT_TRUE(ValidateController({}).empty()) << "an empty controller is valid and plays nothing";

    // The return type is spelled out because a lambda would otherwise return the layer by value,
    // and the cases would change a copy.
    auto layer = [](AnimatorController& c) -> AnimatorLayer& { return c.Layers[0]; };
    const BadCase cases[] = {
        {"unknown destination", [&](AnimatorController& c) { layer(c).Transitions[0].To = "C"; },
         "Layers[0].Transitions[0].To: no state named \"C\" in this layer"},
        {"unknown source", [&](AnimatorController& c) { layer(c).Transitions[1].From = "Z"; },
         "Layers[0].Transitions[1].From: no state named \"Z\" in this layer"},
        {"unknown trigger", [&](AnimatorController& c) { layer(c).Transitions[0].Trigger = "Og"; },
         "Layers[0].Transitions[0].Trigger: no trigger named \"Og\" in the controller's Triggers"},
        {"no condition at all", [&](AnimatorController& c) { layer(c).Transitions[1].HasExitTime = false; },
         "Layers[0].Transitions[1]: needs a Trigger or HasExitTime, or it would be taken every frame"},
        {"any state on exit time alone",
         [&](AnimatorController& c) { layer(c).Transitions[1].FromAnyState = true; },
         "Layers[0].Transitions[1].Trigger: a transition FromAnyState needs a trigger"},
        {"negative exit time", [&](AnimatorController& c) { layer(c).Transitions[1].ExitTime = -1.0f; },
         "Layers[0].Transitions[1].ExitTime: expected a normalised time of 0 or more, found -1.000000"},
        {"duplicate state", [&](AnimatorController& c) { layer(c).States.push_back({.Name = "A"}); },
         "Layers[0].States[2].Name: \"A\" is already the name of States[0]"},
        {"nameless state", [&](AnimatorController& c) { layer(c).States.push_back({}); },
         "Layers[0].States[2].Name: a state needs a name"},
        {"negative duration", [&](AnimatorController& c) { layer(c).States[0].Duration = -0.5f; },
         "Layers[0].States[0].Duration: expected 0 or more seconds, found -0.500000"},
        {"missing default", [&](AnimatorController& c) { layer(c).DefaultState = "Idle"; },
         "Layers[0].DefaultState: no state named \"Idle\" in this layer"},
        {"layer without states", [](AnimatorController& c) { c.Layers.push_back({.Name = "Empty"}); },
         "Layers[1].States: a layer needs at least one state"},
        {"wrong value count",
         [&](AnimatorController& c) {
             // Only the second key loses a number. The first still holds the three a LocalPosition
             // needs, so a single message results.
             layer(c).States[0].Tracks[0].Keys[1].Value = {1, 0};
         },
         "Layers[0].States[0].Tracks[0].Keys[1].Value: expected 3 numbers, found 2"},
        {"active with a vector",
         [&](AnimatorController& c) {
             // Active takes one number per key while the base keys hold three. Cutting the track
             // to one key keeps this to one message instead of one for each key.
             layer(c).States[0].Tracks[0].Property = TrackProperty::Active;
             layer(c).States[0].Tracks[0].Keys.resize(1);
         },
         "Layers[0].States[0].Tracks[0].Keys[0].Value: expected 1 number, found 3"},
        {"two keys at one time (a step) are fine",
         [&](AnimatorController& c) { layer(c).States[0].Tracks[0].Keys[1].Time = 0.0f; }, ""},
        {"keys backwards", [&](AnimatorController& c) { layer(c).States[0].Tracks[0].Keys[0].Time = 2.0f; },
         "Layers[0].States[0].Tracks[0].Keys[1].Time: keys must be in time order (1.000000 comes after "
         "2.000000)"},
        {"no keys", [&](AnimatorController& c) { layer(c).States[0].Tracks[0].Keys.clear(); },
         "Layers[0].States[0].Tracks[0].Keys: a track needs at least one key"},
        {"not finite",
         [&](AnimatorController& c) {
             // The value keeps its three numbers, so the count is right and only the infinity can
             // be reported.
             layer(c).States[0].Tracks[0].Keys[0].Value[2] = std::numeric_limits<float>::infinity();
         },
         "Layers[0].States[0].Tracks[0].Keys[0].Value: numbers must be finite"},
        {"property out of range (from a number in a document)",
         [&](AnimatorController& c) {
             // The keys stay as they were: an unknown property must give the one message about
             // itself and none about how many numbers its keys hold.
             layer(c).States[0].Tracks[0].Property = static_cast<TrackProperty>(9);
         },
         "Layers[0].States[0].Tracks[0].Property: not a track property (9)"},
        {"duplicate trigger", [](AnimatorController& c) { c.Triggers.push_back("Go"); },
         "Triggers[1]: \"Go\" is listed twice"},
        {"nameless trigger", [](AnimatorController& c) { c.Triggers.push_back(""); },
         "Triggers[1]: a trigger needs a name"},
    };
    for (const BadCase& bad : cases) {
        AnimatorController controller = Valid();
        bad.Break(controller);
        const std::vector<std::string> errors = ValidateController(controller);
        // A case that should stay valid has no message to compare, so it ends here, before
        // errors[0] is read.
        if (std::string(bad.Error).empty()) {
            EXPECT_TRUE(errors.empty()) << bad.What;
            continue;
        }
        // This asserts because the next check reads errors[0]. Exactly one error also means that a
        // single mistake must not set off follow-up messages. The failure text prints the first
        // error only if there is one.
        ASSERT_EQ(errors.size(), 1u) << bad.What << (errors.empty() ? "" : ": " + errors[0]);
        EXPECT_EQ(errors[0], bad.Error) << bad.What;
    }
}

TEST(ControllerValidationTest, AnAnimatorRefusesAnInvalidControllerAndPlaysNothing) {
    Engine::Scene::Runtime rt;
    auto& body = rt.CreateObject("Crate");
    AnimatorController broken = Valid();
    broken.Layers[0].Transitions[0].To = "C";
    broken.Layers[0].States[0].Tracks[0].Path = ""; // would move the crate if it played

    // Capture begins before the component is added, so a refusal logged at that moment is counted
    // as well as one logged in a tick.
    ScopedLogCapture log;
    Animator& animator = body.AddComponent<Animator>(broken);
    // Two ticks are needed to tell a single report from one per frame, which would give a count of
    // at least two.
    rt.Tick(0.1);
    rt.Tick(0.1);
    EXPECT_FALSE(animator.HasValidController());
    EXPECT_FALSE(animator.Play("A"));
    // A StateIndex of -1 means that no state is current.
    EXPECT_EQ(animator.GetCurrentStateInfo().StateIndex, -1);
    // The track would carry x from 0 towards 1, so an x still at 0 shows that the refused
    // controller moved nothing.
    EXPECT_EQ(body.GetTransform().LocalPosition().x, 0.0f);
    ASSERT_EQ(log.Count(LogLevel::Error), 1u) << "reported once, not every frame";
    EXPECT_EQ(log.Lines()[0].Text,
              "Animator controller refused: Layers[0].Transitions[0].To: no state named \"C\" in this layer");
    EXPECT_EQ(log.Lines()[0].Context, "Crate");

    // A valid controller brings it to life.
    AnimatorController fixed = Valid();
    // An empty path aims the track at the animator's own object, so its effect can be read from
    // the crate's transform.
    fixed.Layers[0].States[0].Tracks[0].Path = "";
    EXPECT_TRUE(animator.SetController(fixed));
    // The expected x counts only the two ticks of 0.25 s: 0.25 + 0.25 = 0.5 s into a track where x
    // equals the time. The first tick after the controller is accepted starts state A without
    // advancing it.
    rt.Tick(0.1);
    rt.Tick(0.25);
    rt.Tick(0.25);
    EXPECT_FLOAT_EQ(body.GetTransform().LocalPosition().x, 0.5f);
}

TEST(ControllerValidationTest, TypesAreDescribedForDocuments) {
    Engine::Scene::TypeRegistry registry;
    // Fills the registry that the lookups below search. They give null for a missing name, hence
    // an assertion before each pointer is followed.
    RegisterAnimTypes(registry);
    const auto* animator = registry.FindComponent("Animator");
    ASSERT_NE(animator, nullptr);
    ASSERT_NE(animator->Fields, nullptr);
    const auto* mode = animator->Fields->Find("UpdateMode");
    ASSERT_NE(mode, nullptr);
    const auto* unscaled = mode->Type->FindEnumerator("UnscaledTime");
    ASSERT_NE(unscaled, nullptr);
    EXPECT_EQ(unscaled->Value, 2);
    ASSERT_NE(animator->Fields->Find("Controller"), nullptr);

    // A document's numeric value reaches the component through the field accessors.
    Engine::Scene::Runtime rt;
    Animator& component = rt.CreateObject("A").AddComponent<Animator>();
    // Described turns the component into the form that Access expects, Access finds the field
    // inside it, and SetEnum stores the number there. The 2 is the value checked above for
    // UnscaledTime, so the component must then read back as that enumerator.
    mode->Type->SetEnum(mode->Access(animator->Described(component)), 2);
    EXPECT_EQ(component.UpdateMode, AnimatorUpdateMode::UnscaledTime);

    const auto* controller = registry.FindStruct("AnimatorController");
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(controller->Struct, nullptr);
    EXPECT_NE(controller->Struct->Find("Layers"), nullptr);
    // The same registration call has to cover the other animation components too.
    EXPECT_NE(registry.FindComponent("ParticleSystem"), nullptr);
    EXPECT_NE(registry.FindComponent("AnimatedColor"), nullptr);
}

} // namespace
