// Animators and particle systems written in a scene document, as designers write them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/anim/AnimTypes.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/scene/DocumentStore.h"
#include "engine/scene/Runtime.h"

using namespace Engine::Anim;
using namespace Engine::Scene;

namespace {

// Objects name their parent by "id", while track paths use object names below the animator's
// object, as in "Lid/Light". "UpdateMode" is given as a number and the other enum values as names,
// so both spellings get read. "Light" starts inactive so that the Active track has something to
// change.
const char* const DoorScene = R"({
  "type": "Scene",
  "objects": [
    {"id": "door", "name": "Door", "components": [
      {"type": "Animator", "UpdateMode": 2, "Controller": {
        "Triggers": ["Open"],
        "Layers": [{
          "DefaultState": "Closed",
          "States": [
            {"Name": "Closed", "Duration": 0},
            {"Name": "Opening", "Duration": 0.5, "Tracks": [
              {"Path": "Lid", "Property": "LocalPosition", "Keys": [
                {"Time": 0, "Value": [0, 0, 0]}, {"Time": 0.5, "Value": [0, 1, 0]}]},
              {"Path": "Lid/Light", "Property": "Active", "Keys": [{"Time": 0, "Value": [1]}]}]}
          ],
          "Transitions": [{"From": "Closed", "To": "Opening", "Trigger": "Open"}]
        }]}},
      {"type": "ParticleSystem",
       "Main": {"Duration": 1, "Looping": false, "StartLifetime": {"Min": 2, "Max": 2}, "StartSpeed": {"Min": 0, "Max": 0},
                "SimulationSpace": "World", "RandomSeed": 5},
       "Emission": {"RateOverTime": 0, "Bursts": [{"Time": 0, "Count": 7}]},
       "Shape": {"Kind": "Sphere", "Radius": 0.5}}
    ]},
    {"id": "lid", "name": "Lid", "parent": "door"},
    {"name": "Light", "parent": "lid", "active": false}
  ]})";

TEST(AnimDocumentTest, ASceneDocumentFillsAnimatorsAndParticleSystems) {
    // The process id keeps test processes that run at the same time out of each other's folder.
    const auto dir =
        std::filesystem::temp_directory_path() / ("quorvel-anim-doc-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The stream is a temporary, destroyed at the end of this statement. That flushes and closes
    // the document before the store opens it.
    std::ofstream(dir / "door.json") << DoorScene;
    {
        // The inner block destroys the store and the runtime before the folder is removed below.
        Runtime rt;
        // The document refers to components by type name, so the animation types are registered
        // before it is loaded.
        RegisterAnimTypes(rt.Types());
        DocumentStore store(rt, dir);
        Scene scene = rt.CreateScene("door");
        auto loaded = store.LoadSceneInto("door.json", scene);
        ASSERT_TRUE(loaded.Ok()) << ProblemText(loaded.Problems());

        GameObject& door = *rt.Find("Door");
        Animator& animator = *door.GetComponent<Animator>();
        ParticleSystem& particles = *door.GetComponent<ParticleSystem>();
        EXPECT_EQ(animator.UpdateMode, AnimatorUpdateMode::UnscaledTime);
        EXPECT_TRUE(animator.HasValidController());
        EXPECT_EQ(particles.Main.Space, SimulationSpace::World);
        EXPECT_EQ(particles.Shape.Kind, EmitterShape::Sphere);

        rt.GetClock().SetTimeScale(0.0f); // the animator runs on real time; particles do not
        animator.SetTrigger("Open");
        rt.Tick(0.25); // "Closed" entered: its pose, no transition yet
        rt.Tick(0.25); // the trigger takes it to "Opening" at time 0
        // This is the first tick that moves "Opening" on: 0.25 s of the 0.5 s between keys puts
        // the lid at 0.25 / 0.5 = 0.5.
        rt.Tick(0.25);
        GameObject& lid = door.GetTransform().Find("Lid")->GetGameObject();
        EXPECT_FLOAT_EQ(lid.GetTransform().LocalPosition().y, 0.5f);
        EXPECT_TRUE(door.GetTransform().Find("Lid/Light")->GetGameObject().ActiveSelf());
        EXPECT_EQ(particles.ParticleCount(), 0) << "paused";

        rt.GetClock().SetTimeScale(1.0f);
        // With a rate of 0, the burst at time 0 is the only source. Its 7 particles live for 2 s,
        // so after 0.1 s the count is exactly 7.
        rt.Tick(0.1);
        EXPECT_EQ(particles.ParticleCount(), 7);
    }
    std::filesystem::remove_all(dir);
}

} // namespace
