#pragma once
// A runtime with an asset folder, a catalogue, the asset loader and the scene manager, and the
// spawner group as the level spawner's provider builds it, driven frame by frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/ecs/Ecs.h"
#include "engine/scene/Assets.h"
#include "engine/scene/BuildList.h"
#include "engine/scene/DocumentStore.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "src/level_spawner/LevelLoadingView.h"
#include "src/level_spawner/LevelSpawnerComponents.h"
#include "src/level_spawner/SpawnedLevelCleanupSystem.h"
#include "src/root_ecs/TimeService.h"
#include "src/view_hub/ViewComponent.h"
#include "src/view_hub/ViewHubTypes.h"

namespace Modules::LevelSpawner::Testing {

// Which level part an entity was spawned from.
struct PartOf {
    int Value = 0;
};

class LevelPart : public Modules::ViewHub::ViewComponent {
public:
    int Value = 0;
    LevelPart() = default;
    LevelPart(const LevelPart& other) : ViewComponent(other), Value(other.Value) {}
    void EntityInit(Engine::Ecs::Entity entity, Engine::Ecs::World&, bool) override {
        entity.Get<PartOf>().Value = Value;
    }
    static void Describe(Engine::Scene::TypeDesc<LevelPart>& d) { d.Field("Value", &LevelPart::Value); }
};

// Records the spawner's calls.
class RecordingView : public LevelLoadingView {
public:
    std::vector<std::string> Calls;
    std::vector<float> Progress;
    void Show() override { Calls.emplace_back("Show"); }
    void Hide() override { Calls.emplace_back("Hide"); }
    void RecordProgress(float progress) override { Progress.push_back(progress); }
};

// A level document: a root and `parts` children each spawning a LevelPart of value base + i, and
// one inactive child whose template must stay unspawned.
inline std::string LevelDocument(const std::string& type, int base, int parts) {
    std::string objects = R"({"id": "root", "name": "Level)" + std::to_string(base) + R"("})";
    for (int i = 0; i < parts; ++i) {
        const std::string id = "p" + std::to_string(i);
        objects += R"(, {"id": ")" + id + R"(", "name": "Part", "parent": "root", "components": [
            {"id": ")" +
                   id + R"(v", "type": "LevelPart", "Value": )" + std::to_string(base + i) + R"(},
            {"type": "ViewElement", "_components": [")" +
                   id + R"(v"]}]})";
    }
    objects += R"(, {"id": "off", "name": "Off", "parent": "root", "active": false, "components": [
        {"id": "offv", "type": "LevelPart", "Value": -1}, {"type": "ViewElement", "_components": ["offv"]}]})";
    if (type == "Scene") return R"({"type": "Scene", "objects": [)" + objects + "]}";
    return R"({"type": "Prefab", "objects": [)" + objects + "]}";
}

class LevelSpawnerFixture : public ::testing::Test {
protected:
    static constexpr double Frame = 0.05;

    LevelSpawnerFixture() {
        static int counter = 0;
        Dir = std::filesystem::temp_directory_path() /
              ("quorvel-spawner-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::remove_all(Dir);
        std::filesystem::create_directories(Dir);
        Store = std::make_unique<Engine::Scene::DocumentStore>(Rt, Dir);
        Modules::ViewHub::RegisterViewHubTypes(Rt.Types(), Store->ConfigTypes());
        Rt.Types().Register<LevelPart>("LevelPart");
    }
    ~LevelSpawnerFixture() override {
        Group.reset();
        World.reset();
        Scenes.reset();
        Loader.reset();
        Store.reset();
        std::error_code error;
        std::filesystem::remove_all(Dir, error);
    }

    void Write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories((Dir / path).parent_path());
        std::ofstream(Dir / path, std::ios::binary | std::ios::trunc) << text;
    }

    // The catalogue is complete once the documents are written; the play scene is loaded first.
    // `makeSpawner` runs once the play scene is loaded (objects made before are gone with the load).
    template <class MakeSpawner> void Start(MakeSpawner makeSpawner) {
        Write("scenes/play.json", R"({"type": "Scene", "objects": [{"name": "PlayStuff"}]})");
        Catalogue.AddScene("play", "scenes/play.json");
        Loader = std::make_unique<Engine::Scene::Assets>(*Store, Catalogue);
        Scenes = std::make_unique<Engine::Scene::SceneManager>(*Store, Catalogue);
        Scenes->LoadScene("play");
        Rt.Tick(Frame);
        View = &Rt.CreateObject("Loading").AddComponent<RecordingView>();
        std::unique_ptr<Engine::Ecs::IEcsSystem> spawner = makeSpawner();
        World = std::make_unique<Engine::Ecs::World>();
        Group = std::make_unique<Engine::Ecs::EcsSystems>(*World, "LevelSpawner");
        Group->OneFrame<LevelSpawnedSignal>();
        Group->Add(std::move(spawner));
        Group->OneFrame<SpawnLevelSignal>();
        Cleanup = &Group->Add<SpawnedLevelCleanupSystem>();
        Group->Inject(&Time);
        Group->Inject(&Rt);
        Group->Init();
    }

    // One frame: the clock, the group, then the runtime's own frame (loads advance, destroys land).
    void Step() {
        Time.Time += static_cast<float>(Frame);
        Time.DeltaTime = static_cast<float>(Frame);
        Group->Run();
        Spawned.push_back(World->GetFilter<Engine::Ecs::Inc<LevelSpawnedSignal>>().Count());
        Rt.Tick(Frame);
    }
    // Frames until a level has been announced (at most `limit`); the number of frames run.
    int StepUntilSpawned(int limit = 40) {
        for (int i = 1; i <= limit; ++i) {
            Step();
            if (Spawned.back() > 0) return i;
        }
        return -1;
    }
    void Request(int level) { World->NewEntity().Get<SpawnLevelSignal>().LevelID = level; }

    // Values of the parts now spawned, in join order.
    std::vector<int> Parts() {
        std::vector<int> values;
        auto& filter = World->GetFilter<Engine::Ecs::Inc<PartOf>>();
        for (int i : filter)
            values.push_back(filter.Get<PartOf>(i).Value);
        std::sort(values.begin(), values.end()); // entity slots are reused: join order says little
        return values;
    }
    template <class... T> std::size_t With() { return World->GetFilter<Engine::Ecs::Inc<T...>>().Count(); }

    std::filesystem::path Dir;
    Engine::Scene::Runtime Rt;
    std::unique_ptr<Engine::Scene::DocumentStore> Store;
    Engine::Scene::BuildList Catalogue;
    std::unique_ptr<Engine::Scene::Assets> Loader;
    std::unique_ptr<Engine::Scene::SceneManager> Scenes;
    Modules::RootEcs::TimeService Time;
    std::unique_ptr<Engine::Ecs::World> World;
    std::unique_ptr<Engine::Ecs::EcsSystems> Group;
    SpawnedLevelCleanupSystem* Cleanup = nullptr;
    RecordingView* View = nullptr;
    std::vector<std::size_t> Spawned; // LevelSpawnedSignal count after each frame's group run
};

} // namespace Modules::LevelSpawner::Testing
