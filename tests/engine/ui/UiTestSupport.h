/*
 * Builds a small UI scene in memory and steps it by hand, so that tests can check layout and
 * pointer events. UiWorld owns the runtime, the event system and the test driver; a test adds a
 * canvas first and hangs elements below it, with AddButton built on AddImage and AddImage on
 * AddElement. Input scripted through the driver is played out by ticking frames, and its effects
 * are read from a journal or a click counter. Journals and counters belong to the test and are
 * held by pointer or reference, so they must outlive the events that write to them.
 */
#pragma once
// A runtime with an EventSystem and helpers to build canvases and elements in one line each, plus a
// pointer handler that writes what it receives into a journal.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTestDriver.h"

namespace UiTest {

using Engine::Core::Vector2;
using Engine::Core::Vector3;
using Journal = std::vector<std::string>;

// Journals "<object>:down", ":up" and ":click".
class PointerRecorder : public Engine::Scene::Behaviour,
                        public Engine::Ui::IPointerDownHandler,
                        public Engine::Ui::IPointerUpHandler,
                        public Engine::Ui::IPointerClickHandler {
public:
    explicit PointerRecorder(Journal& journal) : _journal(&journal) {}
    void OnPointerDown(const Engine::Ui::PointerEventData&) override { _journal->push_back(Name() + ":down"); }
    void OnPointerUp(const Engine::Ui::PointerEventData&) override { _journal->push_back(Name() + ":up"); }
    void OnPointerClick(const Engine::Ui::PointerEventData&) override { _journal->push_back(Name() + ":click"); }

private:
    // Recorders given the same journal append to one list, so its entries show the order of events
    // across objects as well as within one.
    Journal* _journal;
};

// With both anchors on the same point, Size is the element's full size: by default it spans 450 to
// 550 from the left edge of a parent 1000 wide. With anchors apart, Size is added to the span
// between them, so a stretched element that should just fill its parent needs a Size of zero.
struct Placement {
    Vector2 AnchorMin{0.5f, 0.5f};
    Vector2 AnchorMax{0.5f, 0.5f};
    Vector2 Pivot{0.5f, 0.5f};
    Vector2 Position;
    Vector2 Size{100.0f, 100.0f};
};

constexpr float Frame = 1.0f / 60.0f;

class UiWorld {
public:
    explicit UiWorld(Vector2 screen = {1000.0f, 2000.0f}) { ui.SetScreenSize(screen); }

    // An overlay canvas with a GraphicRaycaster.
    Engine::Ui::RectTransform& AddCanvas(const std::string& name, int sortOrder = 0,
                                         Engine::Scene::Transform* parent = nullptr) {
        auto& rect = Engine::Ui::CreateUiObject(runtime, name, parent);
        auto& canvas = rect.GetGameObject().AddComponent<Engine::Ui::Canvas>();
        canvas.SortOrder = sortOrder;
        rect.GetGameObject().AddComponent<Engine::Ui::GraphicRaycaster>();
        return rect;
    }

    Engine::Ui::RectTransform& AddElement(const std::string& name, Engine::Ui::RectTransform& parent,
                                          const Placement& p = {}) {
        auto& rect = Engine::Ui::CreateUiObject(runtime, name, &parent.GetTransform());
        rect.SetAnchorMin(p.AnchorMin);
        rect.SetAnchorMax(p.AnchorMax);
        rect.SetPivot(p.Pivot);
        rect.SetAnchoredPosition(p.Position);
        rect.SetSizeDelta(p.Size);
        return rect;
    }

    Engine::Ui::Image& AddImage(const std::string& name, Engine::Ui::RectTransform& parent, const Placement& p = {}) {
        return AddElement(name, parent, p).GetGameObject().AddComponent<Engine::Ui::Image>();
    }

    // An Image with a Button whose clicks are counted in `clicks`.
    Engine::Ui::Button& AddButton(const std::string& name, Engine::Ui::RectTransform& parent, int& clicks,
                                  const Placement& p = {}) {
        Engine::Scene::GameObject& object = AddImage(name, parent, p).GetGameObject();
        auto& button = object.AddComponent<Engine::Ui::Button>();
        // The listener holds a reference to the caller's counter, which therefore has to live as
        // long as the button can be clicked.
        button.OnClick.AddListener([&clicks] { ++clicks; });
        return button;
    }

    // A scene object (no UI) that the scene raycast returns for every point.
    Engine::Scene::GameObject& AddSceneObjectEverywhere(const std::string& name, Journal& journal) {
        Engine::Scene::GameObject& object = runtime.CreateObject(name);
        object.AddComponent<PointerRecorder>(journal);
        Engine::Scene::Ref<Engine::Scene::GameObject> ref = &object;
        // The point is ignored, so a tap anywhere can reach this object unless UI takes it first.
        ui.SetSceneRaycast([ref](Vector2) { return ref.Get(); });
        return object;
    }

    void Tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            runtime.Tick(Frame);
        }
    }

    // A press in one frame and a release in the next, at `at`.
    void TapAt(Vector2 at) {
        driver.TapAt(at);
        // One tick for the press and one for the release; after a single tick the tap would still
        // be unfinished.
        Tick(2);
    }

    // The order of these three matters: the event system is built on the runtime and the driver on
    // the event system, and they are destroyed in reverse.
    Engine::Scene::Runtime runtime;
    Engine::Ui::EventSystem ui{runtime};
    Engine::Ui::UiTestDriver driver{ui};
};

inline void ExpectRectNear(const Engine::Ui::Rect& actual, const Engine::Ui::Rect& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.X, expected.X, tolerance);
    EXPECT_NEAR(actual.Y, expected.Y, tolerance);
    EXPECT_NEAR(actual.Width, expected.Width, tolerance);
    EXPECT_NEAR(actual.Height, expected.Height, tolerance);
}

} // namespace UiTest
