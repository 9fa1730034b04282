// Pointer event dispatch: UI before the scene, raycaster and canvas gates, interactable buttons,
// click rules, top-most order across and within canvases, handlers found up the hierarchy.

#include "UiTestSupport.h"
#include "engine/core/Log.h"

namespace UiTest {
namespace {

using Engine::Ui::Button;
using Engine::Ui::Canvas;
using Engine::Ui::GraphicRaycaster;

// A full-screen overlay canvas with a 200 x 100 "PlayButton" in the middle, over a scene object that
// the scene raycast finds everywhere.
class UiDispatch : public ::testing::Test {
protected:
    UiDispatch()
        : canvas(w.AddCanvas("Canvas")),
          button(w.AddButton("PlayButton", canvas, clicks, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}})) {
        w.AddSceneObjectEverywhere("Crate", scene);
    }

    const Vector2 onButton{500, 1000};
    const Vector2 offButton{100, 100};
    UiWorld w;
    Journal scene;
    int clicks = 0;
    Engine::Ui::RectTransform& canvas;
    Button& button;
};

TEST_F(UiDispatch, PressOverAButtonGoesToTheButtonNotTheSceneBehind) {
    w.driver.Press(onButton);
    w.Tick();
    EXPECT_TRUE(w.ui.IsPointerOverUi());
    EXPECT_TRUE(button.IsPressed());
    w.driver.Release(onButton);
    w.Tick();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(scene.empty());
    // Off the button the scene object gets the whole gesture.
    w.TapAt(offButton);
    EXPECT_FALSE(w.ui.IsPointerOverUi());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(scene, (Journal{"Crate:down", "Crate:up", "Crate:click"}));
}

TEST_F(UiDispatch, DisabledRaycasterOrCanvasPassesThePressToTheScene) {
    struct Gate {
        const char* Name;
        void (*Close)(Engine::Scene::GameObject& canvasObject);
        void (*Open)(Engine::Scene::GameObject& canvasObject);
    };
    const Gate gates[] = {
        {"raycaster disabled", [](auto& o) { o.template GetComponent<GraphicRaycaster>()->SetEnabled(false); },
         [](auto& o) { o.template GetComponent<GraphicRaycaster>()->SetEnabled(true); }},
        {"canvas disabled", [](auto& o) { o.template GetComponent<Canvas>()->SetEnabled(false); },
         [](auto& o) { o.template GetComponent<Canvas>()->SetEnabled(true); }},
        {"canvas object inactive", [](auto& o) { o.SetActive(false); }, [](auto& o) { o.SetActive(true); }},
    };
    for (const Gate& gate : gates) {
        SCOPED_TRACE(gate.Name);
        scene.clear();
        clicks = 0;
        gate.Close(canvas.GetGameObject());
        w.TapAt(onButton);
        EXPECT_EQ(clicks, 0);
        EXPECT_EQ(scene, (Journal{"Crate:down", "Crate:up", "Crate:click"}));
        gate.Open(canvas.GetGameObject());
        scene.clear();
        w.TapAt(onButton);
        EXPECT_EQ(clicks, 1);
        EXPECT_TRUE(scene.empty());
    }
}

TEST_F(UiDispatch, NonInteractableButtonTakesTheHitButDoesNotClick) {
    auto* image = button.GetComponent<Engine::Ui::Image>();
    image->SetColor({1, 0.5f, 0, 1});
    button.SetInteractable(false);
    EXPECT_EQ(image->DrawColor(), image->GetColor() * button.DisabledColor);
    w.TapAt(onButton);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(scene.empty()); // a greyed-out button does not let taps through
    button.Click();
    EXPECT_EQ(clicks, 0);

    button.SetInteractable(true);
    EXPECT_EQ(image->DrawColor(), image->GetColor() * button.NormalColor);
    w.driver.Press(onButton);
    w.Tick();
    EXPECT_EQ(image->DrawColor(), image->GetColor() * button.PressedColor);
    w.driver.Release(onButton);
    w.Tick();
    EXPECT_EQ(image->DrawColor(), image->GetColor() * button.NormalColor);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiDispatch, ClickNeedsDownAndUpOnTheSameElement) {
    Journal ui;
    auto& left = w.AddImage("Left", canvas, {{0, 0}, {0, 0}, {0, 0}, {0, 1500}, {200, 200}});
    left.GetGameObject().AddComponent<PointerRecorder>(ui);
    auto& right = w.AddImage("Right", canvas, {{0, 0}, {0, 0}, {0, 0}, {600, 1500}, {200, 200}});
    right.GetGameObject().AddComponent<PointerRecorder>(ui);
    const Vector2 onLeft{100, 1600};
    const Vector2 onRight{700, 1600};

    // Down on one, up on the other: up goes to the pressed one, no click anywhere.
    w.driver.Press(onLeft);
    w.driver.Release(onRight);
    w.Tick(2);
    EXPECT_EQ(ui, (Journal{"Left:down", "Left:up"}));
    // Dragging off and back before the release still clicks.
    ui.clear();
    w.driver.Press(onLeft);
    w.driver.Hold(onRight, 3);
    w.driver.Release(onLeft);
    w.Tick(5);
    EXPECT_EQ(ui, (Journal{"Left:down", "Left:up", "Left:click"}));
    // Down on the scene, up on a UI element: the scene object gets its up, nothing clicks.
    ui.clear();
    w.driver.Press(offButton);
    w.driver.Release(onLeft);
    w.Tick(2);
    EXPECT_TRUE(ui.empty());
    EXPECT_EQ(scene, (Journal{"Crate:down", "Crate:up"}));
    // A tap inside one frame (pressed and released together) is a full click.
    ui.clear();
    w.ui.ScriptPointer({true, false, true, onRight});
    w.Tick();
    EXPECT_EQ(ui, (Journal{"Right:down", "Right:up", "Right:click"}));
}

TEST_F(UiDispatch, TopMostElementWinsBySortOrderThenDrawOrder) {
    Journal ui;
    const auto addCover = [&](const std::string& name, Engine::Ui::RectTransform& parent) -> Engine::Ui::RectTransform& {
        auto& image = w.AddImage(name, parent, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
        image.GetGameObject().AddComponent<PointerRecorder>(ui);
        return *image.GetComponent<Engine::Ui::RectTransform>();
    };
    auto& back = w.AddCanvas("BackCanvas", 5);
    auto& front = w.AddCanvas("FrontCanvas", 10);
    addCover("Back", back);
    addCover("Front", front);
    const auto topAt = [&](Vector2 at) {
        ui.clear();
        w.TapAt(at);
        return ui.empty() ? std::string("none") : ui.front();
    };
    // Creation order puts FrontCanvas last too; the sort order is what decides.
    EXPECT_EQ(topAt(onButton), "Front:down");
    front.GetComponent<Canvas>()->SortOrder = 0;
    EXPECT_EQ(topAt(onButton), "Back:down");
    back.GetComponent<Canvas>()->SortOrder = -1;
    EXPECT_EQ(topAt(onButton), "Front:down");
    // The first canvas (sort order 0, created first) ties with FrontCanvas and stays below it.
    front.GetComponent<Canvas>()->SortOrder = -5;
    EXPECT_EQ(clicks, 0);
    topAt(onButton);
    EXPECT_EQ(clicks, 1);

    // Within one canvas the later sibling is on top; moving it first puts it under.
    auto& a = addCover("SiblingA", front);
    addCover("SiblingB", front);
    front.GetComponent<Canvas>()->SortOrder = 20;
    EXPECT_EQ(topAt(onButton), "SiblingB:down");
    a.GetTransform().SetAsLastSibling();
    EXPECT_EQ(topAt(onButton), "SiblingA:down");
    // A nested canvas with its own sort order rises above a higher sibling canvas's content.
    auto& popup = w.AddCanvas("Popup", 30, &back.GetTransform());
    popup.SetAnchorMin({0, 0});
    popup.SetAnchorMax({1, 1});
    popup.SetSizeDelta({0, 0});
    popup.GetComponent<Canvas>()->OverrideSorting = true;
    addCover("PopupCover", popup);
    EXPECT_EQ(topAt(onButton), "PopupCover:down");
    // Without its own sorting it is part of BackCanvas again, below FrontCanvas.
    popup.GetComponent<Canvas>()->OverrideSorting = false;
    EXPECT_EQ(topAt(onButton), "SiblingA:down");
}

TEST_F(UiDispatch, HandlersAreFoundUpTheHierarchyAndSkippedWhenDisabled) {
    Journal ui;
    canvas.GetGameObject().AddComponent<PointerRecorder>(ui);
    auto& label = w.AddElement("Label", *button.GetComponent<Engine::Ui::RectTransform>(),
                               {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    label.GetGameObject().AddComponent<Engine::Ui::Text>().SetText("Play");
    // The label takes the hit; its parent button handles it.
    w.TapAt(onButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(ui.empty());
    // A disabled button is no handler: the walk goes on to the canvas's recorder.
    button.SetEnabled(false);
    w.TapAt(onButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(ui, (Journal{"Canvas:down", "Canvas:up", "Canvas:click"}));
    // A graphic that is no raycast target lets the pointer through to what is below it.
    ui.clear();
    label.GetComponent<Engine::Ui::Text>()->RaycastTarget = false;
    button.GetComponent<Engine::Ui::Image>()->RaycastTarget = false;
    w.TapAt(onButton);
    EXPECT_TRUE(ui.empty());
    EXPECT_EQ(scene, (Journal{"Crate:down", "Crate:up", "Crate:click"}));
}

TEST_F(UiDispatch, AHandlerDestroyingItsOwnObjectIsSafe) {
    button.OnClick.AddListener([this] { w.runtime.DestroyImmediate(button.GetGameObject()); });
    w.TapAt(onButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(w.runtime.Find("PlayButton"), nullptr);
    // Destroyed between down and up: the release finds nothing to send to.
    int other = 0;
    auto& second = w.AddButton("Second", canvas, other);
    w.driver.Press(onButton);
    w.Tick();
    w.runtime.DestroyImmediate(second.GetGameObject());
    w.driver.Release(onButton);
    w.Tick();
    EXPECT_EQ(other, 0);
    EXPECT_TRUE(scene.empty());
}

TEST_F(UiDispatch, WorldSpaceCanvasIsHitThroughTheCamera) {
    auto& panel = w.AddCanvas("StoragePanel");
    panel.GetComponent<Canvas>()->Mode = Engine::Ui::RenderMode::WorldSpace;
    panel.SetSizeDelta({200, 200});
    panel.GetTransform().SetPosition({3, 3, 10});
    panel.GetTransform().SetLocalScale({0.01f, 0.01f, 1});
    int bought = 0;
    w.AddButton("BuyBotButton", panel, bought, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}});
    const Vector2 onPanel{300, 300}; // off the overlay button
    // Without a camera the world-space canvas cannot be hit and the scene gets the press.
    w.TapAt(onPanel);
    EXPECT_EQ(bought, 0);
    EXPECT_EQ(scene.size(), 3u);
    w.ui.SetCamera({[](Vector2 p) -> std::optional<Engine::Ui::ScreenRay> {
                        return Engine::Ui::ScreenRay{{p.x / 100, p.y / 100, 0}, {0, 0, 1}};
                    },
                    [](Vector3 p) -> std::optional<Vector2> { return Vector2{p.x * 100, p.y * 100}; }});
    w.TapAt(onPanel);
    EXPECT_EQ(bought, 1);
    ASSERT_TRUE(w.driver.Tap("BuyBotButton"));
    w.Tick(2);
    EXPECT_EQ(bought, 2);
    // The overlay canvas is above any world-space one.
    panel.GetTransform().SetPosition({5, 10, 10});
    w.TapAt(onButton);
    EXPECT_EQ(bought, 2);
    EXPECT_EQ(clicks, 1);
}

TEST(UiEventSystem, ASecondEventSystemOnOneRuntimeIsRefused) {
    UiWorld w;
    Engine::Core::ScopedLogCapture log;
    Engine::Ui::EventSystem second(w.runtime);
    EXPECT_FALSE(second.IsRegistered());
    EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Error, "second EventSystem"));
    EXPECT_EQ(w.runtime.Services().Get<Engine::Ui::EventSystem>(), &w.ui);
}

TEST(UiEventSystem, CanvasesMadeBeforeTheEventSystemAreFound) {
    Engine::Scene::Runtime runtime;
    auto& rect = Engine::Ui::CreateUiObject(runtime, "Canvas");
    rect.GetGameObject().AddComponent<Canvas>();
    rect.GetGameObject().AddComponent<GraphicRaycaster>();
    auto& image = Engine::Ui::CreateUiObject(runtime, "Panel", &rect.GetTransform());
    image.GetGameObject().AddComponent<Engine::Ui::Image>();
    {
        Engine::Ui::EventSystem ui(runtime);
        ui.SetScreenSize({100, 100});
        EXPECT_EQ(ui.RaycastUi({50, 50}).Object, &image.GetGameObject());
    }
    // Gone with its EventSystem: canvases disabled afterwards do not reach it.
    rect.GetGameObject().SetActive(false);
    EXPECT_EQ(runtime.Services().Get<Engine::Ui::EventSystem>(), nullptr);
}

} // namespace
} // namespace UiTest
