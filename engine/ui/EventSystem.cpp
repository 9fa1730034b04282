/*
 * Delivers pointer input to component handlers and keeps the canvas layout current, one step per
 * DispatchUi call. Each step takes one pointer state, lays out again if a watched input changed,
 * and only then handles press and release, so hit tests see the new layout. A hit is looked for in
 * the UI layers first and in the scene after that. The press stores its targets as Refs, and the
 * release uses them to decide who gets the up and click events.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Compat.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/detail/Layout.h"

namespace Engine::Ui {

using Core::Vector2;
using Scene::GameObject;

namespace {

// Handlers get events only while their object is active and, for behaviours, while enabled.
bool ShouldSend(const Scene::Component& component) {
    if (const auto* behaviour = dynamic_cast<const Scene::Behaviour*>(&component)) {
        return behaviour->IsActiveAndEnabled();
    }
    return component.GetGameObject().ActiveInHierarchy();
}

// Handlers that are disabled do not count, so FindHandler passes over an object that has no other
// and a parent may get the event.
template <class Handler> bool HasHandler(const GameObject& object) {
    for (Scene::Component* component : object.Components()) {
        if (dynamic_cast<Handler*>(component) != nullptr && ShouldSend(*component)) {
            return true;
        }
    }
    return false;
}

// The object itself or the first parent with a handler of that kind.
template <class Handler> GameObject* FindHandler(GameObject* start) {
    for (GameObject* object = start; object != nullptr;) {
        if (HasHandler<Handler>(*object)) {
            return object;
        }
        const Scene::Transform* parent = object->GetTransform().Parent();
        object = parent != nullptr ? &parent->GetGameObject() : nullptr;
    }
    return nullptr;
}

// Calls every handler on `object`. Handlers are collected first and re-checked before each call:
// one may destroy or disable another.
template <class Handler, class Call> void Execute(GameObject& object, Call&& call) {
    std::vector<Scene::Ref<Scene::Component>> handlers;
    for (Scene::Component* component : object.Components()) {
        if (dynamic_cast<Handler*>(component) != nullptr && ShouldSend(*component)) {
            handlers.emplace_back(component);
        }
    }
    for (const auto& ref : handlers) {
        Scene::Component* component = ref.Get();
        if (component != nullptr && ShouldSend(*component)) {
            // The cast cannot give null here, since only components that already passed it were
            // collected.
            call(*dynamic_cast<Handler*>(component));
        }
    }
}

} // namespace

EventSystem::EventSystem(Scene::Runtime& runtime) : _runtime(runtime) {
    // Returning early leaves _registered false, which makes Register do nothing and keeps the
    // destructor from clearing the first system's service entry.
    if (runtime.Services().Get<EventSystem>() != nullptr) {
        Core::Log::Error("a second EventSystem on one Runtime is refused; the first one stays in use");
        return;
    }
    _registered = true;
    runtime.Services().Set<EventSystem>(this);
    runtime.AddFrameService(*this);
    // Canvases enabled before this existed.
    for (Canvas* canvas : runtime.FindObjectsOfType<Canvas>()) {
        if (canvas->IsActiveAndEnabled()) {
            Register(*canvas);
        }
    }
}

EventSystem::~EventSystem() {
    if (!_registered) {
        return;
    }
    // Canvases can outlive this object; with the back pointer cleared, their OnDisable does not
    // call into it.
    for (Canvas* canvas : _canvases) {
        canvas->_registeredWith = nullptr;
    }
    _runtime.RemoveFrameService(*this);
    _runtime.Services().Set<EventSystem>(nullptr);
}

void EventSystem::SetScreenSize(Vector2 pixels) {
    const Vector2 size{std::max(pixels.x, 0.0f), std::max(pixels.y, 0.0f)};
    if (size == _screenSize) {
        return;
    }
    // Moves made through Transforms are measured from the layout they were made on.
    if (!_canvases.empty() && _screenSize.x > 0.0f && _screenSize.y > 0.0f) {
        RefreshLayout();
    }
    _screenSize = size;
}

Rect EventSystem::SafeArea() const {
    // A device safe area replaces the insets altogether. Y counts from the bottom: on a 1000x2000
    // screen, insets of 50 at the bottom and 100 at the top give y 50 and height 1850.
    Rect area = _deviceSafeArea.value_or(Rect{_inset.Left, _inset.Bottom,
                                              _screenSize.x - _inset.Left - _inset.Right,
                                              _screenSize.y - _inset.Bottom - _inset.Top});
    const Vector2 min{std::clamp(area.X, 0.0f, _screenSize.x), std::clamp(area.Y, 0.0f, _screenSize.y)};
    // Using min as the lower bound gives a zero-sized area, not a negative one, when the insets
    // exceed the screen.
    const Vector2 max{std::clamp(area.X + area.Width, min.x, _screenSize.x),
                      std::clamp(area.Y + area.Height, min.y, _screenSize.y)};
    return Rect::FromMinMax(min, max);
}

void EventSystem::Register(Canvas& canvas) {
    // A canvas can arrive both from the constructor's scan and from its own OnEnable; this check
    // keeps it in the list once.
    if (!_registered || canvas._registeredWith == this) {
        return;
    }
    canvas._registeredWith = this;
    _canvases.push_back(&canvas);
    // The raised counter is itself a watched input, so the next LayoutInputsChanged reports a
    // change.
    ++_layoutChanges;
}

void EventSystem::Unregister(Canvas& canvas) {
    _canvases.erase(std::remove(_canvases.begin(), _canvases.end(), &canvas), _canvases.end());
    canvas._registeredWith = nullptr;
    ++_layoutChanges;
}

// The list is rebuilt in the reused member _layers, so the next call overwrites what an earlier
// reference shows.
const std::vector<Detail::CanvasLayer>& EventSystem::CurrentLayers() {
    Detail::CollectLayers(*this, _layers);
    return _layers;
}

// Flattens the watched values into one list and compares it with the stored one. On a difference
// the two vectors are swapped, which keeps both buffers for reuse and makes the new values the
// baseline: asking twice with nothing changed in between gives true at most the first time.
bool EventSystem::LayoutInputsChanged() {
    std::vector<std::uint64_t>& now = _layoutInputsNow;
    now.clear();
    // Bit patterns make a NaN equal to itself, where comparing floats would report a change on
    // each call.
    const auto bits = [](float value) { return static_cast<std::uint64_t>(Core::BitCast<std::uint32_t>(value)); };
    now.push_back(_runtime.StructureVersion());
    now.push_back(_layoutChanges);
    now.push_back(bits(_screenSize.x));
    now.push_back(bits(_screenSize.y));
    for (const Canvas* canvas : _canvases) {
        now.push_back(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(canvas)));
        // Mode takes bit 0, OverrideSorting bit 1 and Enabled bit 2: an enabled WorldSpace canvas
        // without its own sorting gives 1 | 4 = 5.
        now.push_back(static_cast<std::uint64_t>(canvas->Mode) | (canvas->OverrideSorting ? 2u : 0u) |
                      (canvas->Enabled() ? 4u : 0u));
        now.push_back(bits(canvas->ScaleFactor()));
        // A root canvas's pose is set by layout: a move made by someone else is undone at the next.
        const Scene::Transform& transform = canvas->GetTransform();
        const Core::Vector3 position = transform.Position();
        const Core::Quaternion rotation = transform.Rotation();
        const Core::Vector3 scale = transform.LocalScale();
        for (float value : {position.x, position.y, position.z, rotation.x, rotation.y, rotation.z, rotation.w,
                            scale.x, scale.y, scale.z}) {
            now.push_back(bits(value));
        }
    }
    if (now == _layoutInputs) {
        return false;
    }
    _layoutInputs.swap(now);
    return true;
}

void EventSystem::RefreshLayout() {
    ++_layoutPasses;
    if (!_warnedNoScreen && !_canvases.empty() && (_screenSize.x <= 0.0f || _screenSize.y <= 0.0f)) {
        _warnedNoScreen = true;
        Core::Log::Warning("EventSystem: the screen size is not set; screen-space canvases have no area");
    }
    // The visitor is empty because the walk is made for the layout it does on the way, not for its
    // nodes.
    for (const Detail::CanvasLayer& layer : CurrentLayers()) {
        Detail::WalkLayer(layer, [](const Detail::WalkNode&) {});
    }
    // Layout itself writes Transforms of the root canvases: what it leaves is the new baseline.
    LayoutInputsChanged();
}

UiHit EventSystem::RaycastUi(Vector2 screen) {
    const std::vector<Detail::CanvasLayer>& layers = CurrentLayers();
    // Layers are stored back to front, so going in reverse tests the top one first, and the first
    // layer with a hit ends the search.
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
        const RenderMode mode = layer->Root->Mode;
        UiHit hit;
        Detail::WalkLayer(*layer, [&](const Detail::WalkNode& node) {
            if (!node.Raycastable) {
                return;
            }
            for (Scene::Component* component : node.Object->Components()) {
                Graphic* graphic = Detail::AsGraphic(*component);
                if (graphic == nullptr || !graphic->RaycastTarget || !graphic->IsActiveAndEnabled()) {
                    continue;
                }
                Vector2 local;
                if (Detail::ScreenToLocal(*node.Rectangle, screen, mode, _camera, local) && node.Local.Contains(local)) {
                    hit = {graphic, node.Object}; // later in draw order is on top
                }
            }
        });
        if (hit) {
            return hit;
        }
    }
    return {};
}

bool EventSystem::IsPointerOverUi() {
    // One raycast serves all calls until DispatchUi raises _frameSerial, so UI changed in between
    // does not alter the answer.
    if (_overUiSerial != _frameSerial) {
        _overUiSerial = _frameSerial;
        _overUi = static_cast<bool>(RaycastUi(_pointer.Position));
    }
    return _overUi;
}

GameObject* EventSystem::ObjectUnder(Vector2 position, bool& overUi) {
    if (UiHit hit = RaycastUi(position)) {
        overUi = true;
        return hit.Object;
    }
    overUi = false;
    // The scene is asked only when no UI was hit, so a graphic that takes raycasts blocks the
    // objects behind it.
    return _sceneRaycast ? _sceneRaycast(position) : nullptr;
}

void EventSystem::DispatchUi() {
    ++_frameSerial;
    // Scripted states go first, one per call, ahead of the live source. With neither, the flags
    // are cleared so that an old press is not repeated, while the position is kept.
    if (!_script.empty()) {
        _pointer = _script.front();
        _script.pop_front();
    } else if (_source) {
        _pointer = _source();
    } else {
        _pointer = {false, false, false, _pointer.Position};
    }
    if (LayoutInputsChanged()) {
        RefreshLayout();
    }
    // Press goes before release so that a tap with both flags in one state still makes a full
    // click.
    if (_pointer.Pressed) {
        HandlePress(_pointer.Position);
    }
    if (_pointer.Released) {
        HandleRelease(_pointer.Position);
    }
}

void EventSystem::HandlePress(Vector2 position) {
    if (_pressing) {
        HandleRelease(position); // a release we never saw
    }
    bool overUi = false;
    GameObject* current = ObjectUnder(position, overUi);
    // Recorded even when nothing is hit: the release then finds no targets, so pressing on empty
    // space and sliding onto a button does not click it.
    _pressing = true;
    _pressPosition = position;
    _pressObject.Reset();
    _clickObject.Reset();
    if (current == nullptr) {
        return;
    }
    // Both found before the down handlers run: they may change or destroy what is under the pointer
    // (the Refs then read null).
    GameObject* downObject = FindHandler<IPointerDownHandler>(current);
    _clickObject = FindHandler<IPointerClickHandler>(current);
    // Without a down handler the click object stands in, so that its up handlers still hear the
    // release. An object with only an up handler is never searched for.
    _pressObject = downObject != nullptr ? downObject : _clickObject.Get();
    if (downObject != nullptr) {
        const PointerEventData event{position, position, current, nullptr, overUi};
        Execute<IPointerDownHandler>(*downObject, [&](IPointerDownHandler& h) { h.OnPointerDown(event); });
    }
}

void EventSystem::HandleRelease(Vector2 position) {
    if (!_pressing) {
        return;
    }
    // The press is closed and its targets moved to locals before any handler runs, so a release
    // nested inside one returns at once.
    _pressing = false;
    const Scene::Ref<GameObject> press = std::move(_pressObject);
    const Scene::Ref<GameObject> click = std::move(_clickObject);
    _pressObject.Reset();
    _clickObject.Reset();
    if (!press && !click) {
        return;
    }
    bool overUi = false;
    const Scene::Ref<GameObject> current = ObjectUnder(position, overUi);
    const PointerEventData event{position, _pressPosition, current.Get(), press.Get(), overUi};
    if (GameObject* pressObject = press.Get()) {
        Execute<IPointerUpHandler>(*pressObject, [&](IPointerUpHandler& h) { h.OnPointerUp(event); });
    }
    // A click needs the press's click handler under the pointer now, both still there after the up
    // handlers ran.
    GameObject* clickObject = click.Get();
    // The nearest click handlers are compared, not the objects hit: pressing a button's label and
    // releasing on its image still clicks, while releasing on another button nested inside it does
    // not. A handler disabled by an up handler is no longer found, so it gets no click.
    if (clickObject != nullptr && current && FindHandler<IPointerClickHandler>(current.Get()) == clickObject) {
        Execute<IPointerClickHandler>(*clickObject, [&](IPointerClickHandler& h) { h.OnPointerClick(event); });
    }
}

} // namespace Engine::Ui
