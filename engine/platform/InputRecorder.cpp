/*
 * Collects input events with their poll numbers and writes them out as a JSON array. Observe
 * appends in arrival order, and EventsJson walks that list without changing it, so it can be
 * called at any point in a run. The type and field names written here must stay in step with those
 * InputScript::Parse accepts, because it refuses unknown ones.
 */
#include "engine/platform/InputRecorder.h"

#include <nlohmann/json.hpp>

namespace Engine::Platform {

void InputRecorder::Observe(std::int64_t poll, const InputEvent& event) {
    const bool mouse = event.Kind == InputEventKind::MouseDown || event.Kind == InputEventKind::MouseUp ||
                       event.Kind == InputEventKind::MouseMove;
    // InputMapper ignores these too, so leaving them out changes nothing on playback.
    if (mouse && event.FromTouch) return;
    _events.push_back({poll, event});
}

std::string InputRecorder::EventsJson() const {
    // The ordered variant keeps fields in the order they are set, so each item starts with its
    // frame.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const ScriptedInputEvent& scripted : _events) {
        const InputEvent& e = scripted.Event;
        nlohmann::ordered_json item;
        item["frame"] = scripted.Frame;
        // Fills the fields shared by pointer events; item is captured by reference, so it must be
        // called before item is moved into the list.
        const auto pointer = [&](const char* type, bool mouse) {
            item["type"] = type;
            item["pointer"] = mouse ? "mouse" : "touch";
            // A mouse has no finger; on reading, the field's absence leaves the event's default of
            // 0.
            if (!mouse) item["finger"] = e.FingerId;
            // A float widened to a double prints in full and reads back to the same float.
            item["x"] = static_cast<double>(e.Position.x);
            item["y"] = static_cast<double>(e.Position.y);
        };
        switch (e.Kind) {
        case InputEventKind::MouseDown:
            pointer("down", true);
            break;
        case InputEventKind::MouseUp:
            pointer("up", true);
            break;
        case InputEventKind::MouseMove:
            pointer("move", true);
            break;
        case InputEventKind::TouchDown:
            pointer("down", false);
            break;
        case InputEventKind::TouchMove:
            pointer("move", false);
            break;
        case InputEventKind::TouchUp:
            pointer("up", false);
            break;
        case InputEventKind::TouchCancel:
            pointer("cancel", false);
            break;
        case InputEventKind::Key:
            item["type"] = "key";
            item["key"] = e.Key;
            break;
        case InputEventKind::FocusLost:
            item["type"] = "focus-lost";
            break;
        case InputEventKind::FocusGained:
            item["type"] = "focus-gained";
            break;
        case InputEventKind::EnterBackground:
            item["type"] = "background";
            break;
        case InputEventKind::EnterForeground:
            item["type"] = "foreground";
            break;
        case InputEventKind::Quit:
            item["type"] = "quit";
            break;
        }
        list.push_back(std::move(item));
    }
    return list.dump();
}

} // namespace Engine::Platform
