#pragma once
// A runtime with a UI event system, a document store on a folder of screen documents and an ECS
// root whose per-frame loop holds, in order: a probe group ("Before"), the UI core's group and a
// second probe group ("After"). Probe groups run test lambdas as systems, so a test can see what
// systems before and after the UI core see in each frame.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/AnimTypes.h"
#include "engine/ecs/Ecs.h"
#include "engine/scene/DocumentStore.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTypes.h"
#include "src/currency/CurrencyTypes.h"
#include "src/game/joystick/JoystickTypes.h"
#include "src/game/levels/LevelsTypes.h"
#include "src/game/save/SaveTypes.h"
#include "src/game/ui/StateTransitionButton.h"
#include "src/game/ui/UITypes.h"
#include "src/root_ecs/EcsStartup.h"
#include "src/sound_service/SoundServiceTypes.h"
#include "src/ui_core/AUIEntity.h"
#include "src/ui_core/ECSUIScreen.h"
#include "src/ui_core/ShowScreenTag.h"
#include "src/ui_core/UICoreSystemsProvider.h"
#include "src/ui_core/UICoreTypes.h"
#include "src/ui_core/UIScreen.h"
#include "src/ui_core/UIUpdate.h"
#include "src/vibro_service/VibroServiceTypes.h"

namespace ScreensTest {

using Engine::Ecs::Entity;
using Engine::Ecs::World;

constexpr double Frame = 1.0 / 60.0;

// An element that records its Init and counts the screen's show and hide events (documents bind
// them to its actions "Shown" and "Hidden").
class ProbeElement : public Modules::UICore::AUIEntity {
public:
    struct InitCall {
        World* TheWorld = nullptr;
        Entity Screen;
        bool ScreenHadUIScreen = false;
        const Engine::Scene::Transform* ScreenParent = nullptr; // the parent of the screen's object
        int Sequence = 0;                                       // among every probe's Init calls
    };
    static int& InitCounter() {
        static int counter = 0;
        return counter;
    }

    ProbeElement() = default;
    ProbeElement(const ProbeElement& other) : AUIEntity(other), Tag(other.Tag) {}

    void Init(World& world, Entity screen) override {
        InitCall call;
        call.TheWorld = &world;
        call.Screen = screen;
        call.ScreenHadUIScreen = screen.Has<Modules::UICore::UIScreen>();
        if (auto* owner = GetComponentInParent<Modules::UICore::ECSUIScreen>(true))
            call.ScreenParent = owner->GetTransform().Parent();
        call.Sequence = ++InitCounter();
        Inits.push_back(call);
    }
    void Shown() { ++ShownCount; }
    void Hidden() { ++HiddenCount; }

    std::string Tag;
    std::vector<InitCall> Inits;
    int ShownCount = 0;
    int HiddenCount = 0;

    static void Describe(Engine::Scene::TypeDesc<ProbeElement>& d) { d.Field("Tag", &ProbeElement::Tag); }
};

// Runs a function as a system.
class LambdaSystem final : public Engine::Ecs::IEcsRunSystem {
public:
    explicit LambdaSystem(std::function<void(World&)> run) : _run(std::move(run)) {}
    void Declare(Engine::Ecs::EcsInjector& in) override { in.World(_world); }
    void Run() override {
        if (_run) _run(*_world);
    }

private:
    std::function<void(World&)> _run;
    World* _world = nullptr;
};

// A provider whose group runs whatever the test put into Systems, in order; Init functions run
// in the group's init (before the first frame).
class ProbeProvider : public Engine::Scene::Behaviour, public Modules::RootEcs::ISystemsProvider {
public:
    std::vector<std::function<void(World&)>> Systems;
    std::vector<std::function<void(World&)>> Inits;

    std::unique_ptr<Engine::Ecs::EcsSystems> GetSystems(World& world, Engine::Ecs::EcsSystems& endFrame,
                                                        Engine::Ecs::EcsSystems&) override {
        auto group = std::make_unique<Engine::Ecs::EcsSystems>(world, Name());
        for (auto& init : Inits)
            init(world);
        for (auto& system : Systems)
            group->Add<LambdaSystem>(system);
        if (Configure) Configure(*group, endFrame);
        return group;
    }
    std::function<void(Engine::Ecs::EcsSystems& group, Engine::Ecs::EcsSystems& endFrame)> Configure;
};

inline void RegisterTestTypes(Engine::Scene::TypeRegistry& types, Engine::Scene::ConfigAssetTypes& configs) {
    Engine::Ui::RegisterUiTypes(types);
    Engine::Anim::RegisterAnimTypes(types);
    Modules::UICore::RegisterUICoreTypes(types, configs);
    // The shipped gameplay screen also carries the game's joystick panel, vibration switch, the
    // player's wallet, the money and garbage counters and the level label.
    Modules::Currency::RegisterCurrencyTypes(types, configs);
    Modules::Quorvel::Joystick::RegisterJoystickTypes(types, configs);
    Modules::Quorvel::UI::RegisterUITypes(types);
    // The menu's restart and "New game" buttons, the "Level complete" screen's "Next".
    Modules::Quorvel::UI::RegisterStateButtonTypes(types);
    Modules::Quorvel::Save::RegisterSaveTypes(types);
    Modules::Quorvel::Levels::RegisterLevelsTypes(types);
    Modules::VibroService::RegisterVibroServiceTypes(types, configs);
    Modules::SoundService::RegisterSoundServiceTypes(types, configs);
    types.Register<ProbeElement>("ProbeElement");
}

inline std::string TestData() {
    return std::string(QUORVEL_SOURCE_DIR) + "/tests/src/ui_core/data";
}
inline std::string ShippedAssets() {
    return std::string(QUORVEL_SOURCE_DIR) + "/assets";
}

class ScreensWorld {
public:
    explicit ScreensWorld(const std::string& assetFolder = TestData(),
                          const std::string& collection = "screens/collection.json",
                          Engine::Core::Vector2 screenSize = {1080.0f, 1920.0f})
        : Store(Runtime, assetFolder) {
        Ui.SetScreenSize(screenSize);
        RegisterTestTypes(Runtime.Types(), Store.ConfigTypes());
        Modules::UICore::RegisterUICoreActions(Ui.Actions());
        Modules::Quorvel::UI::RegisterUIActions(Ui.Actions());
        Ui.Actions().Register<ProbeElement>("Shown", &ProbeElement::Shown);
        Ui.Actions().Register<ProbeElement>("Hidden", &ProbeElement::Hidden);

        Engine::Ui::RectTransform& root = Engine::Ui::CreateUiObject(Runtime, "UIRoot");
        root.GetGameObject().AddComponent<Engine::Ui::Canvas>();
        root.GetGameObject().AddComponent<Engine::Ui::GraphicRaycaster>();
        ScreensRoot = &root.GetTransform();

        Engine::Scene::GameObject& ecs = Runtime.CreateObject("Ecs");
        ecs.SetActive(false); // the root starts when enabled: fill its lists first
        Before = &Runtime.CreateObject("Before").AddComponent<ProbeProvider>();
        After = &Runtime.CreateObject("After").AddComponent<ProbeProvider>();
        Provider = &ecs.AddComponent<Modules::UICore::UICoreSystemsProvider>();
        Provider->SetUiRoot(ScreensRoot);
        if (!collection.empty()) {
            auto loaded = Store.Load<Modules::UICore::ScreensCollection>(collection);
            EXPECT_TRUE(loaded.Ok()) << Engine::Scene::ProblemText(loaded.Problems());
            if (loaded) Provider->SetScreens(loaded.Value());
        }
        Startup = &ecs.AddComponent<Modules::RootEcs::EcsStartup>();
        Startup->_systemProviders = {Modules::RootEcs::ProviderEntry(Before),
                                     Modules::RootEcs::ProviderEntry(Provider),
                                     Modules::RootEcs::ProviderEntry(After)};
        EcsObject = &ecs;
    }

    // Builds the ECS root: call after filling Before and After.
    void Start() {
        EcsObject->SetActive(true);
        ASSERT_TRUE(Startup->IsRunning());
    }
    World& TheWorld() { return *Startup->GetWorld(); }
    void Tick(double seconds = Frame) { Runtime.Tick(seconds); }
    void Ticks(int frames, double seconds = Frame) {
        for (int i = 0; i < frames; ++i)
            Runtime.Tick(seconds);
    }

    Entity Request(std::int32_t layer, std::int32_t id) {
        Entity e = TheWorld().NewEntity();
        auto& tag = e.Get<Modules::UICore::ShowScreenTag>();
        tag.Layer = layer;
        tag.ID = id;
        return e;
    }

    template <class T> int Count() { return TheWorld().GetPool<T>().Count(); }

    // The screen entity of (layer, id), or a null entity.
    Entity ScreenEntity(std::int32_t layer, std::int32_t id) {
        auto& screens = TheWorld().GetFilter<Engine::Ecs::Inc<Modules::UICore::UIScreen>>();
        for (int i = 0; i < screens.Count(); ++i) {
            const auto& s = screens.Get<Modules::UICore::UIScreen>(i);
            if (s.Layer == layer && s.ID == id) return screens.GetEntity(i);
        }
        return Entity::Null();
    }
    Modules::UICore::UIScreen* Screen(std::int32_t layer, std::int32_t id) {
        Entity e = ScreenEntity(layer, id);
        return e.IsNull() ? nullptr : &e.Get<Modules::UICore::UIScreen>();
    }
    // "0:1+ 1:0-": every screen entity in filter order, + active, - not.
    std::string Screens() {
        std::string out;
        auto& screens = TheWorld().GetFilter<Engine::Ecs::Inc<Modules::UICore::UIScreen>>();
        for (int i = 0; i < screens.Count(); ++i) {
            const auto& s = screens.Get<Modules::UICore::UIScreen>(i);
            if (!out.empty()) out += " ";
            out += std::to_string(s.Layer) + ":" + std::to_string(s.ID) + (s.Active ? "+" : "-");
        }
        return out;
    }

    Engine::Scene::Runtime Runtime;
    Engine::Ui::EventSystem Ui{Runtime};
    Engine::Scene::DocumentStore Store;
    Engine::Scene::Transform* ScreensRoot = nullptr;
    Engine::Scene::GameObject* EcsObject = nullptr;
    ProbeProvider* Before = nullptr;
    ProbeProvider* After = nullptr;
    Modules::UICore::UICoreSystemsProvider* Provider = nullptr;
    Modules::RootEcs::EcsStartup* Startup = nullptr;
};

} // namespace ScreensTest
