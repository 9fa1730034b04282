/*
 * Moves a screen between two markers in a routine that sets one position per frame. Show and Hide
 * both go through Begin, which stores the chain index and starts Move. Move takes the lock, and
 * once the end is reached it releases the lock and passes the chain on from that index. StopChain
 * ends the routine before it gets there, so the following steps are not started.
 */
#include "src/ui_core/MoveScreenSwitch.h"

#include <algorithm>

#include "engine/core/Vector3.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/RectTransform.h"

namespace Modules::UICore {

using Engine::Core::Vector3;
using Engine::Scene::Transform;

namespace {

// World position of a marker; a UI marker is laid out first (its Transform is written by layout).
Vector3 MarkerPosition(const Transform& marker) {
    if (auto* rect = marker.GetComponent<Engine::Ui::RectTransform>()) (void)rect->GetRect();
    return marker.Position();
}

} // namespace

// _current and _enumerator are left out, so the clone holds no handle to the original's routine
// and cannot stop it.
MoveScreenSwitch::MoveScreenSwitch(const MoveScreenSwitch& other)
    : AScreenSwitcher(other), _hidepoint(other._hidepoint), _showPoint(other._showPoint),
      _screenTransform(other._screenTransform), _transitionTime(other._transitionTime) {}

void MoveScreenSwitch::Show(std::int32_t current) {
    Begin(current, true);
}

void MoveScreenSwitch::Hide(std::int32_t current) {
    Begin(current, false);
}

void MoveScreenSwitch::Begin(std::int32_t current, bool show) {
    // Stored before the routine starts, because a move without duration already reads it inside
    // StartRoutine.
    _current = current;
    _enumerator = StartRoutine(Move(show));
}

void MoveScreenSwitch::StopChain() {
    StopRoutine(_enumerator);
    _enumerator = {};
}

Engine::Scene::Routine MoveScreenSwitch::Move(bool show) {
    LockChain();
    const Engine::Core::Clock& clock = GetRuntime().GetClock();
    const double startTime = clock.TimeAsDouble();
    const auto& startMarker = show ? _hidepoint : _showPoint;
    const auto& endMarker = show ? _showPoint : _hidepoint;
    // An unset reference skips the move but not the rest of the chain. One name is reported, the
    // screen transform before the markers.
    if (!startMarker || !endMarker || !_screenTransform) {
        ReportUnset(!_screenTransform ? "_screenTransform" : (!_hidepoint ? "_hidepoint" : "_showPoint"));
        UnlockChain();
        show ? ShowNext(_current) : HideNext(_current);
        co_return;
    }
    const Vector3 startPosition = MarkerPosition(*startMarker);
    // Tested again after each wait, since either object may be destroyed between frames. The start
    // marker is no longer needed once its position is kept.
    while (endMarker && _screenTransform) {
        const double elapsed = clock.TimeAsDouble() - startTime;
        // With a time of 2 and 0.5 seconds elapsed, t is 0.25. With a time of 0 the first pass
        // fails this test, so nothing is divided by zero and no frame is awaited.
        if (elapsed < _transitionTime) {
            const float t = std::clamp(static_cast<float>(elapsed / _transitionTime), 0.0f, 1.0f);
            _screenTransform->SetPosition(Vector3::Lerp(startPosition, MarkerPosition(*endMarker), t));
            co_await Engine::Scene::NextFrame();
            continue;
        }
        _screenTransform->SetPosition(MarkerPosition(*endMarker));
        // Released before passing on, because the next step may take the lock at once and a later
        // release would clear its hold.
        UnlockChain();
        show ? ShowNext(_current) : HideNext(_current);
        co_return;
    }
    // A marker or the screen was destroyed mid-move: the chain ends here.
    UnlockChain();
}

} // namespace Modules::UICore
