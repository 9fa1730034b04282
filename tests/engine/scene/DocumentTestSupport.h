/*
 * Supplies the component and config types that test documents are made of, and the fixture that
 * loads them. Every test gets its own folder, Runtime and DocumentStore, and the fixture registers
 * the types by name before a document can ask for them. Describe pairs a key in a document with a
 * member, for reading and writing alike. Journal components append to the one list behind Lines(),
 * which outlives a test, so the fixture clears it at the start. A test writes files with Write,
 * loads them through Store or LoadScene, then inspects the live objects.
 */
#pragma once
// Shared by the document, scene manager and asset tests: component and config types covering every
// field kind, a journal of lifecycle calls, and a fixture that owns a temporary asset folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/scene/AssetRef.h"
#include "engine/scene/ConfigAsset.h"
#include "engine/scene/DocumentStore.h"
#include "engine/scene/Runtime.h"

namespace DocTest {

using namespace Engine::Scene;
using Engine::Core::Quaternion;
using Engine::Core::Vector2;
using Engine::Core::Vector3;

// The values are not 0 and 1, so a number in a document can't be mistaken for a position in the
// list: 4 is Swim, and 0 matches no name.
enum class Mode { Walk = 1, Swim = 4 };
inline void Describe(EnumDesc<Mode>& d) {
    d.Value("Walk", Mode::Walk).Value("Swim", Mode::Swim);
}

struct Range {
    float Min = 0;
    // Limits written with only a Min of -1 load as -1 to 1, because Max keeps this default. With
    // no constructors, brace lists fill the members in declaration order, so reordering them
    // changes what the tests' lists mean.
    float Max = 1;
    std::vector<int> Steps;
    static void Describe(TypeDesc<Range>& d) {
        d.Field("Min", &Range::Min).Field("Max", &Range::Max).Field("Steps", &Range::Steps);
    }
};

// Every lifecycle call of a Journal behaviour lands here as "<object>:<call>".
inline std::vector<std::string>& Lines() {
    static std::vector<std::string> lines;
    return lines;
}

class Marker : public Behaviour {
public:
    int Value = 0;
    static void Describe(TypeDesc<Marker>& d) { d.Field("Value", &Marker::Value); }
};

class TestConfig;

// One field of every kind documents can hold.
class Probe : public Behaviour {
public:
    bool Flag = false;
    int Count = 0;
    float Speed = 1;
    std::string Label;
    Vector2 Offset;
    Vector3 Goal;
    Quaternion Facing;
    Mode Kind = Mode::Walk;
    Ref<GameObject> Target;
    Ref<Marker> Buddy;
    std::vector<float> Weights;
    std::vector<Ref<GameObject>> Stops;
    Range Limits;
    std::vector<Range> Bands;
    // An AssetRef names another document by its path, while the Refs above point at objects and
    // components by id.
    AssetRef<GameObject> Prefab;
    AssetRef<TestConfig> Config;

    static void Describe(TypeDesc<Probe>& d) {
        d.Field("Flag", &Probe::Flag)
            .Field("Count", &Probe::Count)
            .Field("Speed", &Probe::Speed)
            .Field("Label", &Probe::Label)
            .Field("Offset", &Probe::Offset)
            .Field("Goal", &Probe::Goal)
            .Field("Facing", &Probe::Facing)
            .Field("Kind", &Probe::Kind)
            .Field("Target", &Probe::Target)
            .Field("Buddy", &Probe::Buddy)
            .Field("Weights", &Probe::Weights)
            .Field("Stops", &Probe::Stops)
            .Field("Limits", &Probe::Limits)
            .Field("Bands", &Probe::Bands)
            .Field("Prefab", &Probe::Prefab)
            .Field("Config", &Probe::Config);
    }
};

// Writes its calls to Lines(); Awake also notes how many Markers the scene queries can see then.
class Journal : public Behaviour {
public:
    std::string Note;
    static void Describe(TypeDesc<Journal>& d) { d.Field("Note", &Journal::Note); }

protected:
    // If the query finds two Markers, an object called Root writes "Root:Awake seen=2". The count
    // tells a test whether other objects were already in place when Awake ran.
    void Awake() override {
        Write("Awake seen=" + std::to_string(GetRuntime().FindObjectsOfType<Marker>().size()));
    }
    void OnEnable() override { Write("OnEnable"); }
    void Start() override { Write("Start"); }
    void Update() override {
        // Logs the first Update only, so the journal reads the same however many frames a test
        // runs.
        if (!_updated) {
            _updated = true;
            Write("Update");
        }
    }
    void OnDestroy() override { Write("OnDestroy"); }

private:
    void Write(const std::string& what) { Lines().push_back(Name() + ":" + what); }
    bool _updated = false;
};

// Keeps its object across scene loads.
class Survivor : public Behaviour {
protected:
    void Awake() override { GetRuntime().DontDestroyOnLoad(GetGameObject()); }
};

class TestConfig : public ConfigAsset {
public:
    int Level = 0;
    Mode Kind = Mode::Walk;
    std::vector<std::string> Names;
    AssetRef<GameObject> Prefab;
    AssetRef<TestConfig> Next;
    static void Describe(TypeDesc<TestConfig>& d) {
        d.Field("Level", &TestConfig::Level)
            .Field("Kind", &TestConfig::Kind)
            .Field("Names", &TestConfig::Names)
            .Field("Prefab", &TestConfig::Prefab)
            .Field("Next", &TestConfig::Next);
    }
};

class IGreeter {
public:
    virtual ~IGreeter() = default;
    virtual std::string Greet() = 0;
};

class GreeterConfig : public ConfigAsset, public IGreeter {
public:
    std::string Text;
    // Not described, so no document sets it. It counts calls on this one instance, which shows
    // whether two references share it.
    int Calls = 0;
    std::string Greet() override {
        ++Calls;
        return Text;
    }
    static void Describe(TypeDesc<GreeterConfig>& d) { d.Field("Text", &GreeterConfig::Text); }
};

class GreeterHolder : public ConfigAsset {
public:
    AssetRef<IGreeter> Greeter;
    static void Describe(TypeDesc<GreeterHolder>& d) { d.Field("Greeter", &GreeterHolder::Greeter); }
};

inline void RegisterTestTypes(TypeRegistry& components, ConfigAssetTypes& configs) {
    components.Register<Marker>("Marker");
    components.Register<Probe>("Probe");
    components.Register<Journal>("Journal");
    components.Register<Survivor>("Survivor");
    configs.Register<TestConfig>("TestConfig");
    configs.Register<GreeterConfig>("GreeterConfig");
    configs.Register<GreeterHolder>("GreeterHolder");
}

// A fresh asset folder per test, removed afterwards.
inline std::filesystem::path MakeTempFolder(const std::string& tag) {
    static int counter = 0;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "quorvel-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
    if (info != nullptr) {
        name += std::string("-") + info->name();
    }
    // Names of parameterised tests contain slashes, as in Case/0, which would otherwise turn the
    // name into nested folders.
    for (char& c : name) {
        if (c == '/') {
            c = '_';
        }
    }
    auto dir = std::filesystem::temp_directory_path() / name;
    // Process ids get reused, so a folder left by an earlier run could have the same name and lend
    // its files to this test.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

inline void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

// A Runtime and a DocumentStore on a temporary folder, with the test types registered.
class DocumentFixture : public ::testing::Test {
protected:
    DocumentFixture() : Dir(MakeTempFolder("docs")), Store(std::make_unique<DocumentStore>(Rt, Dir)) {
        RegisterTestTypes(Rt.Types(), Store->ConfigTypes());
        Lines().clear();
    }
    ~DocumentFixture() override {
        // Members are destroyed after this body, so Rt is still alive while the store shuts down,
        // and the folder still exists.
        Store.reset();
        // The overload with an error code reports a failed removal without throwing; an exception
        // leaving a destructor would end the whole test run.
        std::error_code error;
        std::filesystem::remove_all(Dir, error);
    }

    void Write(const std::string& path, const std::string& text) { WriteText(Dir / path, text); }

    // Loads a scene document into a new loaded scene; fails the test with the problems otherwise.
    Scene LoadScene(const std::string& path) {
        Scene scene = Rt.CreateScene(path);
        // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a
        // value. After a failure the scene still comes back, so callers check its root count
        // before indexing.
        auto loaded = Store->LoadSceneInto(path, scene);
        EXPECT_TRUE(loaded.Ok()) << ProblemText(loaded.Problems());
        return scene;
    }

    // Members are built in this order and destroyed in reverse: the store takes both the runtime
    // and the folder, so it has to stay last.
    std::filesystem::path Dir;
    Runtime Rt;
    std::unique_ptr<DocumentStore> Store;
};

// The first root of `scene` with that name, or null.
inline GameObject* RootNamed(Scene scene, const std::string& name) {
    for (GameObject* root : scene.RootGameObjects()) {
        if (root->Name() == name) {
            return root;
        }
    }
    return nullptr;
}

} // namespace DocTest
