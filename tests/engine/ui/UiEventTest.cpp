// Stored event calls bound by name, clones, and the field descriptions documents fill.

#include "UiTestSupport.h"
#include "engine/core/Log.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/UiTypes.h"

namespace UiTest {
namespace {

// Exercises the two halves of a UI event: code listeners, and stored calls that pair a target
// component with an action name looked up in w.ui.Actions(). The counter is a minimal target whose
// Bump shows how often a call really ran. An action has to be registered for its component type
// before an event can invoke it by name. The last test leaves events aside and writes component
// fields through the type registry, then reads them back through the normal getters.
class Counter : public Engine::Scene::Behaviour {
public:
    int Count = 0;
    void Bump() { ++Count; }
};

TEST(UiEvent, StoredCallsRunNamedActionsAndClonesRetargetThem) {
    UiWorld w;
    w.ui.Actions().Register<Counter>("Bump", &Counter::Bump);
    auto& canvas = w.AddCanvas("Canvas");
    int clicks = 0;
    auto& button = w.AddButton("Button", canvas, clicks);
    // The counter sits below the button, so cloning the button copies it too and the stored call
    // has a matching target inside the clone.
    auto& counter = w.AddElement("CounterHolder", *button.GetComponent<Engine::Ui::RectTransform>())
                        .GetGameObject()
                        .AddComponent<Counter>();
    button.OnClick.Calls.push_back({&counter, "Bump"});

    // One click runs both halves: the stored call raises Count and the listener added by AddButton
    // raises clicks.
    button.Click();
    EXPECT_EQ(counter.Count, 1);
    EXPECT_EQ(clicks, 1);

    // The clone keeps the stored call, aimed at its own counter, and none of the code listeners.
    auto& clone = w.runtime.Instantiate(button, &canvas.GetTransform());
    auto* cloneCounter = clone.GetComponentInChildren<Counter>();
    ASSERT_NE(cloneCounter, nullptr);
    // If both pointers were equal, the checks on separate counts below would prove nothing.
    ASSERT_NE(cloneCounter, &counter);
    EXPECT_EQ(clone.OnClick.ListenerCount(), 0u);
    EXPECT_EQ(clone.OnClick.Calls.front().Target.Get(), cloneCounter);
    EXPECT_EQ(cloneCounter->Count, 1); // copied with the rest of the hierarchy
    // Only the clone's counter moves, from the copied 1 to 2. The original counter and clicks stay
    // at 1, which shows that neither its target nor its listener is shared.
    clone.Click();
    EXPECT_EQ(cloneCounter->Count, 2);
    EXPECT_EQ(counter.Count, 1);
    EXPECT_EQ(clicks, 1);
}

TEST(UiEvent, BadCallsAreReportedAndSkipped) {
    UiWorld w;
    w.ui.Actions().Register<Counter>("Bump", &Counter::Bump);
    Engine::Scene::GameObject& holder = w.runtime.CreateObject("Holder");
    auto& counter = holder.AddComponent<Counter>();
    Engine::Scene::GameObject& other = w.runtime.CreateObject("Other");
    auto& gone = other.AddComponent<Counter>();
    Engine::Ui::UiEvent event;
    int listened = 0;
    event.AddListener([&] { ++listened; });
    // The good call comes last, behind an unknown action and a target about to vanish, so it runs
    // only if Invoke goes on after both errors.
    event.Calls = {{&counter, "Explode"}, {&gone, "Bump"}, {&counter, "Bump"}};
    // Destroyed after the call was stored, so the event has to notice at invoke time that its
    // target is gone.
    w.runtime.DestroyImmediate(other);

    Engine::Core::ScopedLogCapture log;
    event.Invoke();
    EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Error, "no UI action 'Explode'"));
    EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Error, "has no target"));
    EXPECT_EQ(counter.Count, 1); // the good call still runs
    EXPECT_EQ(listened, 1);
    // The same name twice for one type is refused; the first registration stays.
    EXPECT_FALSE(w.ui.Actions().Register<Counter>("Bump", &Counter::Bump));
}

TEST(UiTypes, DocumentFieldsReachTheComponents) {
    UiWorld w;
    Engine::Ui::RegisterUiTypes(w.runtime.Types());
    auto& canvas = w.AddCanvas("Canvas");
    int clicks = 0;
    auto& button = w.AddButton("Button", canvas, clicks);
    auto& rect = *button.GetComponent<Engine::Ui::RectTransform>();

    // What a loader does: the type by its document name, the field by name, a write through it.
    const auto field = [&](const char* type, const char* name, Engine::Scene::Component& component) -> void* {
        const Engine::Scene::ComponentType* t = w.runtime.Types().FindComponent(type);
        // Compares addresses: the name must lead to the very descriptor the component itself
        // reports, not to a similar one.
        EXPECT_EQ(t, &component.Type()) << type;
        const Engine::Scene::FieldInfo* f = t != nullptr ? t->Fields->Find(name) : nullptr;
        EXPECT_NE(f, nullptr) << type << "." << name;
        // EXPECT does not end the lambda, so after a failed lookup the caller still writes through
        // the result. This static buffer of eight doubles takes that write, where a null pointer
        // would crash the test.
        static double sink[8];
        return f != nullptr ? f->Access(t->Described(component)) : sink;
    };
    auto& image = *button.GetComponent<Engine::Ui::Image>();
    *static_cast<bool*>(field("Button", "Interactable", button)) = false;
    *static_cast<Vector2*>(field("RectTransform", "SizeDelta", rect)) = {300, 50};
    *static_cast<Engine::Ui::Color*>(field("Image", "Color", image)) = {0, 1, 0, 1};
    *static_cast<float*>(field("Image", "CornerRadius", image)) = 12;
    EXPECT_FALSE(button.Interactable());
    // Going through the getter shows that the described field and the accessor share the same
    // storage.
    EXPECT_EQ(rect.SizeDelta(), Vector2(300, 50));
    EXPECT_EQ(image.GetColor(), (Engine::Ui::Color{0, 1, 0, 1}));
    EXPECT_EQ(image.CornerRadius, 12);
    for (const char* name : {"Canvas", "CanvasScaler", "GraphicRaycaster", "Text", "Slider", "SafeArea"}) {
        EXPECT_NE(w.runtime.Types().FindComponent(name), nullptr) << name;
    }
    // Plain structs such as the stored call are looked up apart from components, through
    // FindStruct.
    EXPECT_NE(w.runtime.Types().FindStruct("PersistentCall"), nullptr);
}

} // namespace
} // namespace UiTest
