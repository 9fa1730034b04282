#pragma once
// EventSystem: the UI service of one Runtime. It knows the screen (size and safe area), reads the
// primary pointer once per frame and sends pointer events in frame step 3:
//   - press: to the top-most UI graphic under the pointer that is a raycast target on a canvas with
//     an enabled GraphicRaycaster (see Canvas.h for the order), else to the scene object that the
//     scene raycast returns; pointer down goes to the first handler walking up from that object.
//   - release: pointer up to the object that took the press, then a click when the click handler
//     under the pointer is the one that was under it at the press.
// It also lays out every canvas in a frame where something layout reads changed (so Transforms of UI
// elements are current; a frame where nothing did does no layout work), keeps the
// actions that documents bind UI events to, and the camera hooks for world-space canvases.
//
//   Ui::EventSystem ui(runtime);                // registers itself on runtime
//   ui.SetScreenSize({1080, 1920});
//   ui.SetPointerSource([&] { return platform.Pointer(); });
//   ui.SetSceneRaycast([&](Vector2 p) { return physics.RaycastFromCamera(p); });
//
// One per Runtime: it registers under Services().Get<EventSystem>() and as a frame service, and
// unregisters when destroyed; destroy it before its Runtime. A second one on the same Runtime is
// refused with an error and stays inert. Main thread only.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/scene/FrameService.h"
#include "engine/scene/Ref.h"
#include "engine/ui/ActionRegistry.h"
#include "engine/ui/PointerState.h"
#include "engine/ui/Rect.h"
#include "engine/ui/UiCamera.h"

namespace Engine::Scene {
class GameObject;
class Runtime;
} // namespace Engine::Scene

namespace Engine::Ui {

class Button;

class Canvas;
class Graphic;
struct UiDrawItem;
namespace Detail {
struct CanvasLayer;
}

// Margins of the window that the desktop safe area leaves out, in pixels.
struct SafeAreaInset {
    float Left = 0.0f;
    float Bottom = 0.0f;
    float Right = 0.0f;
    float Top = 0.0f;
};

struct UiHit {
    Graphic* Element = nullptr;
    Scene::GameObject* Object = nullptr; // the graphic's object
    explicit operator bool() const { return Element != nullptr; }
};

class EventSystem final : public Scene::IFrameService {
public:
    using Vector2 = Core::Vector2;
    using SceneRaycast = std::function<Scene::GameObject*(Vector2 screen)>;
    using PointerSource = std::function<PointerState()>;

    explicit EventSystem(Scene::Runtime& runtime);
    ~EventSystem() override;
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    Scene::Runtime& GetRuntime() const { return _runtime; }
    // False for a second EventSystem on a Runtime that already has one.
    bool IsRegistered() const { return _registered; }

    // ---- Screen ----
    // Window or device screen in pixels. Negative values count as 0.
    void SetScreenSize(Vector2 pixels);
    Vector2 ScreenSize() const { return _screenSize; }
    // The device's safe area in pixels (a phone's notch and home bar left out); nullopt on a desktop.
    void SetDeviceSafeArea(std::optional<Rect> pixels) { _deviceSafeArea = pixels; }
    // Desktop (and tests): the safe area is the whole window minus this inset.
    void SetSafeAreaInset(SafeAreaInset inset) { _inset = inset; }
    // The device's safe area when set, else the window minus the inset; clipped to the screen, never
    // negative in size.
    Rect SafeArea() const;

    // ---- Pointer ----
    // Read once per frame in step 3 unless scripted frames are queued. Without a source the pointer
    // stays up where it was.
    void SetPointerSource(PointerSource source) { _source = std::move(source); }
    // Queues a state used instead of the source for one frame; queued states are used one per frame
    // in order (tests, scripted input). Pressed and Released are taken as given; Held too.
    void ScriptPointer(PointerState state) { _script.push_back(state); }
    std::size_t ScriptedFrames() const { return _script.size(); }
    // The state of this frame (from step 3 on), the same one the events were sent for.
    const PointerState& Pointer() const { return _pointer; }

    // ---- Hit tests ----
    void SetSceneRaycast(SceneRaycast raycast) { _sceneRaycast = std::move(raycast); }
    // Called after every button click that fired (the game plays its tap sound here).
    void SetClickListener(std::function<void(const Button&)> listener) {
        _clickListener = std::move(listener);
    }
    void NotifyClick(const Button& button) const {
        if (_clickListener) _clickListener(button);
    }
    void SetCamera(UiCamera camera) { _camera = std::move(camera); }
    const UiCamera& Camera() const { return _camera; }
    // The top-most raycast-target graphic under a screen point, or none.
    UiHit RaycastUi(Vector2 screen);
    // Whether the pointer's position of this frame is over a UI graphic that takes hits.
    bool IsPointerOverUi();

    // ---- Document bindings ----
    ActionRegistry& Actions() { return _actions; }
    const ActionRegistry& Actions() const { return _actions; }

    // ---- Canvases ----
    // Active, enabled canvases of this Runtime in the order they were enabled (maintained by Canvas).
    const std::vector<Canvas*>& Canvases() const { return _canvases; }
    // Lays out every canvas now (also done by BuildDrawList, and in step 3 when something that
    // layout reads changed since the last layout: see RectTransform.h).
    void RefreshLayout();
    // A RectTransform's setters call this: the next step 3 lays out again.
    void MarkLayoutChanged() { ++_layoutChanges; }
    // Layouts of every canvas done so far (step 3 and RefreshLayout): a frame in which nothing
    // changed adds none.
    std::uint64_t LayoutPasses() const { return _layoutPasses; }

    void DispatchUi() override;

private:
    friend class Canvas;
    friend class UiTestDriver;
    friend void BuildDrawList(EventSystem& system, std::vector<UiDrawItem>& out);

    // The canvas layers of this moment, back to front, in a buffer reused from call to call: valid
    // until the next call.
    const std::vector<Detail::CanvasLayer>& CurrentLayers();
    void Register(Canvas& canvas);
    void Unregister(Canvas& canvas);

    void HandlePress(Vector2 position);
    void HandleRelease(Vector2 position);
    // The UI hit, else the scene hit; sets overUi.
    Scene::GameObject* ObjectUnder(Vector2 position, bool& overUi);

    Scene::Runtime& _runtime;
    bool _registered = false;

    Vector2 _screenSize;
    std::optional<Rect> _deviceSafeArea;
    SafeAreaInset _inset;

    PointerSource _source;
    std::deque<PointerState> _script;
    PointerState _pointer;
    SceneRaycast _sceneRaycast;
    UiCamera _camera;
    std::function<void(const Button&)> _clickListener;

    // The press in progress.
    Scene::Ref<Scene::GameObject> _pressObject;
    Scene::Ref<Scene::GameObject> _clickObject;
    bool _pressing = false;
    Vector2 _pressPosition;

    std::uint64_t _frameSerial = 0;
    std::uint64_t _overUiSerial = ~std::uint64_t{0};
    bool _overUi = false;

    ActionRegistry _actions;
    std::vector<Canvas*> _canvases;
    std::vector<Detail::CanvasLayer> _layers; // reused: no allocation in steady frames
    bool _warnedNoScreen = false;

    // What the last layout was computed from (see LayoutInputsChanged).
    std::uint64_t _layoutChanges = 0;
    std::uint64_t _layoutPasses = 0;
    std::vector<std::uint64_t> _layoutInputs;
    std::vector<std::uint64_t> _layoutInputsNow; // reused: no allocation in steady frames
    // Collects what layout reads beside the rectangles' own fields (the Runtime's structure
    // version, the screen, each canvas's settings, scale factor and root pose) and whether it
    // differs from the last layout's.
    bool LayoutInputsChanged();
};

} // namespace Engine::Ui
