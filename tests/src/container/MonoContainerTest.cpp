/*
 * Runs scene-object containers inside a real Runtime and checks what they install, what they find
 * and what is left after a destruction. MakeContainer creates an object asleep, lets the test fill
 * the container's lists and then wakes it, and waking is what triggers the install. Lookups start
 * at the asked container and climb to the ones above it, so the tests bind a type in one place and
 * ask for it from another. The helper installers and Settings write their steps to one shared log,
 * which has to be cleared before a test compares it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "src/container/MonoContainer.h"

using namespace Modules::Container;
using Engine::Scene::GameObject;
using Engine::Scene::Ref;
using Engine::Scene::Runtime;

namespace {

// Shared by the whole test program run, so entries left by an earlier test stay until a test calls
// clear().
std::vector<std::string> order;

struct Vibration {
    bool On = true;
};
struct Wallets {};

// Lives on a scene object and is listed through a Ref, whereas WalletsInstaller is an asset owned
// by an AssetEntry.
class VibrationInstaller : public AMonoInstaller {
public:
    void Install(IContainer& c) override {
        order.push_back("mono installer");
        c.Bind(std::make_shared<Vibration>());
    }
};

class WalletsInstaller : public ASOInstaller {
public:
    void Install(IContainer& c) override {
        order.push_back("asset installer");
        c.Bind(std::make_shared<Wallets>());
    }
};

// Registers itself and asks for the vibration setting once everything is bound.
class Settings : public Engine::Scene::Behaviour, public IComponent, public IInjectTarget, public IInitializable {
public:
    // Stays null until injection fills it; Init reads it to tell whether injection came first.
    Vibration* _vibration = nullptr;
    void Register(IContainer& c) override {
        order.push_back("component");
        // Bound by reference, unlike the shared_ptr bindings above: the game object still owns
        // this component and can destroy it while the binding exists.
        c.Bind(*this);
        // Init is reached through this registration, so without it the log would end at
        // "component".
        c.RegisterInitializable(this);
    }
    void DescribeInjections(InjectionFields& f) override { f.Field(this, &Settings::_vibration); }
    void Init() override { order.push_back(_vibration ? "init with vibration" : "init without"); }
};

// Fits a _monoComponents list because it is a Behaviour, yet lacks the IComponent interface that
// install requires.
class Stranger : public Engine::Scene::Behaviour {};

// Builds a container object inactive, lets the test list things, then wakes it.
template <class T> T& MakeContainer(Runtime& rt, const std::string& name, auto&& configure) {
    GameObject& object = rt.CreateObject(name);
    // Must come before AddComponent: on an active object the container would wake at once and
    // install with empty lists.
    object.SetActive(false);
    T& container = object.AddComponent<T>();
    configure(container);
    // The install happens within this call, so callers can check its results as soon as
    // MakeContainer returns.
    object.SetActive(true);
    return container;
}

} // namespace

TEST(MonoContainer, AppContainerInstallsInOrderSurvivesLoadsAndServesScenes) {
    order.clear();
    Runtime rt;
    // The entry is assembled by hand so that no document has to be loaded; it owns the installer,
    // and the AssetRef reaches it through the entry.
    auto entry = std::make_shared<Engine::Scene::Detail::AssetEntry>();
    entry->Config = std::make_unique<WalletsInstaller>();
    Engine::Scene::AssetRef<ASOInstaller> walletsInstaller;
    walletsInstaller.SetEntry(entry);
    GameObject& helpers = rt.CreateObject("helpers");
    auto& vibrationInstaller = helpers.AddComponent<VibrationInstaller>();
    auto& settings = helpers.AddComponent<Settings>();

    auto& app = MakeContainer<AppContainer>(rt, "App", [&](AppContainer& c) {
        c._monoInstallers = {Ref<AMonoInstaller>(&vibrationInstaller)};
        c._soInstallers = {walletsInstaller};
        c._monoComponents = {Ref<Engine::Scene::Behaviour>(&settings)};
    });

    EXPECT_EQ(AppContainer::Instance(), &app);
    // Both kinds of installer run before components register, and Init comes last. "init with
    // vibration" proves that the binding made by the first installer was injected by then.
    EXPECT_EQ(order, (std::vector<std::string>{"mono installer", "asset installer", "component", "init with vibration"}));
    EXPECT_EQ(&app.Component<GameObject>(), &app.GetGameObject());
    // Being in the persistent scene is what lets the container outlive scene loads.
    EXPECT_EQ(app.GetGameObject().GetScene(), rt.PersistentScene());

    auto& scene = MakeContainer<SceneContainer>(rt, "Scene", [](SceneContainer&) {});
    EXPECT_EQ(SceneContainer::Instance(), &scene);
    auto& local = MakeContainer<MonoContainer>(rt, "Local", [](MonoContainer&) {});
    Wallets* wallets = nullptr;
    // Wallets is bound only in App, by the asset installer, so the lookup has to leave Local and
    // climb.
    EXPECT_TRUE(local.SafeGetComponent(wallets));
    EXPECT_EQ(wallets, &app.Component<Wallets>());
    EXPECT_EQ(&local.Component<GameObject>(), &local.GetGameObject()); // nearest binding wins

    rt.DestroyImmediate(app.GetGameObject());
    EXPECT_EQ(AppContainer::Instance(), nullptr);
}

TEST(MonoContainer, AListedObjectThatIsNoComponentStopsInstallWithAnError) {
    order.clear();
    Runtime rt;
    auto& stranger = rt.CreateObject("stranger").AddComponent<Stranger>();
    // Has to exist before MakeContainer, because the error is logged while the object wakes.
    Engine::Core::ScopedLogCapture log;
    auto& c = MakeContainer<MonoContainer>(rt, "Broken", [&](MonoContainer& m) {
        m._monoComponents = {Ref<Engine::Scene::Behaviour>(&stranger)};
    });
    EXPECT_FALSE(c.IsInstalled());
    EXPECT_TRUE(log.Contains("Container on \"Broken\": (anonymous namespace)::Stranger is not an IComponent"));
}

TEST(MonoContainer, CustomTopContainerReplacesTheSceneDefault) {
    Runtime rt;
    auto& top = MakeContainer<MonoContainer>(rt, "Top", [](MonoContainer&) {});
    // Bound once Top is already awake; lookups search the bindings present when they are made, so
    // Below still finds it.
    top.Bind(std::make_shared<Vibration>());
    auto& below = MakeContainer<MonoContainer>(rt, "Below", [&](MonoContainer& m) {
        m._useCustomTopContainer = true;
        m._topContainer = &top;
    });
    Vibration* found = nullptr;
    EXPECT_TRUE(below.SafeGetComponent(found));
    EXPECT_EQ(found, &top.Component<Vibration>());
}

// The application container (and any other top) destroyed while a container below it lives on:
// every way of asking answers "not found" instead of reading freed memory, and a binding that
// points into a destroyed scene object reads as missing too.
TEST(MonoContainer, LookupsAfterTheTopOrABoundObjectIsGoneAnswerNotFound) {
    // Three cases remove a container above the asker; the last removes only a bound component and
    // leaves its container alive.
    enum class Gone { AppDestroyedNow, AppDestroyedAtFrameEnd, CustomTopDeleted, BoundBehaviourDestroyed };
    for (Gone gone : {Gone::AppDestroyedNow, Gone::AppDestroyedAtFrameEnd, Gone::CustomTopDeleted,
                      Gone::BoundBehaviourDestroyed}) {
        SCOPED_TRACE(static_cast<int>(gone));
        order.clear();
        Runtime rt;
        GameObject& helpers = rt.CreateObject("helpers");
        auto& settings = helpers.AddComponent<Settings>();
        auto& app = MakeContainer<AppContainer>(rt, "App", [&](AppContainer& c) {
            c._monoComponents = {Ref<Engine::Scene::Behaviour>(&settings)};
        });
        // Added after App installed, so Settings registered before this binding existed; only
        // later lookups depend on it.
        app.Bind(std::make_shared<Vibration>());
        auto& custom = MakeContainer<MonoContainer>(rt, "Custom", [](MonoContainer&) {});
        custom.Bind(std::make_shared<Wallets>());
        auto& below = MakeContainer<MonoContainer>(rt, "Below", [&](MonoContainer& m) {
            // Below gets Custom as its top in this case alone, and is the asker only then.
            if (gone == Gone::CustomTopDeleted) {
                m._useCustomTopContainer = true;
                m._topContainer = &custom;
            }
        });
        auto& scene = MakeContainer<SceneContainer>(rt, "Scene", [](SceneContainer&) {});
        auto& belowScene = MakeContainer<MonoContainer>(rt, "BelowScene", [](MonoContainer&) {});
        // Proves the chain reached App beforehand; otherwise "not found" later would show nothing.
        ASSERT_NE(belowScene.TryComponent(typeid(Settings)), nullptr);

        switch (gone) {
        case Gone::AppDestroyedNow:
            rt.DestroyImmediate(app.GetGameObject());
            break;
        case Gone::AppDestroyedAtFrameEnd:
            // Destroy is deferred, so a tick is needed to finish the frame and carry it out.
            rt.Destroy(app.GetGameObject());
            rt.Tick(0.0);
            break;
        case Gone::CustomTopDeleted:
            rt.DestroyImmediate(custom.GetGameObject());
            break;
        case Gone::BoundBehaviourDestroyed:
            // Destroys the component alone: its helpers object and the App container both stay.
            rt.DestroyImmediate(settings);
            break;
        }
        rt.Tick(0.0); // the destroyed objects' memory is released by now

        MonoContainer& asker = gone == Gone::CustomTopDeleted ? below : belowScene;
        Vibration* vibration = nullptr;
        Wallets* wallets = nullptr;
        Settings* found = nullptr;
        if (gone == Gone::BoundBehaviourDestroyed) {
            EXPECT_NE(asker.TryComponent(typeid(Vibration)), nullptr)
                << "the app container itself still serves";
            EXPECT_FALSE(asker.SafeGetComponent(found));
            EXPECT_THROW(asker.Component<Settings>(), InjectorException);
            // App still serves Vibration here, so the checks below, which expect it to be missing,
            // must be skipped.
            continue;
        }
        EXPECT_FALSE(asker.SafeGetComponent(vibration));
        EXPECT_FALSE(asker.SafeGetComponent(wallets));
        EXPECT_EQ(vibration, nullptr);
        try {
            asker.Component<Vibration>();
            ADD_FAILURE() << "a lookup past a gone top must raise";
        } catch (const InjectorException& error) {
            // Matches only part of the text, since the type name is printed with its namespace in
            // front.
            EXPECT_NE(std::string(error.what()).find("Vibration is not at container"), std::string::npos);
        }
        EXPECT_EQ(&asker.Component<GameObject>(), &asker.GetGameObject()) << "its own bindings still answer";
        // With App gone, the scene container in the middle must still answer from its own
        // bindings.
        if (gone != Gone::CustomTopDeleted) {
            EXPECT_EQ(&scene.Component<GameObject>(), &scene.GetGameObject());
        }
    }
}
