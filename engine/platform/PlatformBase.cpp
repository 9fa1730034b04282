/*
 * Merges native events, scripted events and a live source's events into one input state, and
 * derives pause and quit from them. All three routes end in Apply, which tells the observer, sets
 * the pause flags and then feeds the mapper. PollInput takes one frame's input; WaitWhilePaused
 * repeats PauseStep until the pause ends or a quit arrives. Both advance _polls, the frame number
 * that scripts and sources see.
 */
#include "engine/platform/PlatformBase.h"

#include <string>

#include "engine/core/Log.h"

namespace Engine::Platform {

const char* BackendName(PlatformBackend backend) {
    switch (backend) {
    case PlatformBackend::Windowed:
        return "windowed";
    case PlatformBackend::Offscreen:
        return "offscreen";
    case PlatformBackend::Headless:
        return "headless";
    }
    return "unknown";
}

namespace Detail {

PlatformBase::PlatformBase(const PlatformDesc& desc) : _script(desc.Script) {
    _pacer.SetTargetFrameRate(desc.TargetFrameRate);
}

PlatformBase::PlatformBase(const PlatformDesc& desc, FramePacer pacer) : _script(desc.Script), _pacer(std::move(pacer)) {
    _pacer.SetTargetFrameRate(desc.TargetFrameRate);
}

std::string DescProblem(const PlatformDesc& desc) {
    if (desc.Size.Width < 1 || desc.Size.Height < 1 || desc.Size.Width > MaximumScreenSide ||
        desc.Size.Height > MaximumScreenSide) {
        return "platform: screen size " + ToString(desc.Size) + " is out of range (1 ... " +
               std::to_string(MaximumScreenSide) + " per side)";
    }
    return {};
}

void PlatformBase::Apply(const InputEvent& event) {
    // Sampled before the event takes effect, so the flush hook runs on a change only: FocusLost
    // followed by EnterBackground flushes once.
    const bool wasPaused = Paused();
    const bool wasQuit = QuitRequested();
    if (_observer) _observer->Observe(_polls, event);
    switch (event.Kind) {
    case InputEventKind::FocusLost:
        _focusLost = true;
        break;
    case InputEventKind::FocusGained:
        _focusLost = false;
        break;
    case InputEventKind::EnterBackground:
        _background = true;
        break;
    case InputEventKind::EnterForeground:
        _background = false;
        break;
    default:
        break;
    }
    _mapper.Apply(event);
    UpdatePause(wasPaused);
    NoteQuit(wasQuit);
}

// Focus and background are separate flags, so a window that was both minimised and unfocused stays
// paused until both have cleared.
void PlatformBase::UpdatePause(bool wasPaused) {
    if (!wasPaused && Paused()) {
        if (_flush) _flush();
    } else if (wasPaused && !Paused()) {
        _pacer.Resync();
    }
}

void PlatformBase::NoteQuit(bool wasQuit) {
    if (!wasQuit && QuitRequested() && _flush) _flush();
}

// Goes straight to the mapper, so the observer does not see this quit; the flush hook still runs
// on the first request.
void PlatformBase::RequestQuit() {
    const bool wasQuit = QuitRequested();
    InputEvent quit;
    quit.Kind = InputEventKind::Quit;
    _mapper.Apply(quit);
    NoteQuit(wasQuit);
}

void PlatformBase::PollInput() {
    // Events taken while paused belong to the first frame after the pause: keep their edges.
    if (!_keepEdges) _mapper.BeginFrame();
    _keepEdges = false;
    PumpEvents(0.0);
    PlayScript();
    // Counted after the script has played, so the first poll plays frame 0.
    ++_polls;
}

void PlatformBase::PlayScript() {
    if (_script) _script->Play(_polls, [this](const InputEvent& event) { Apply(event); });
    if (_source) _source->Poll(_polls, *this);
}

void PlatformBase::WaitWhilePaused() {
    if (!Paused() || QuitRequested()) return;
    // Without native events there is nothing to wait for, so the passes run back to back and step
    // the script on to the frame that resumes.
    while (PauseStep(CanDeliverEvents() ? 0.1 : 0.0)) {
    }
}

bool PlatformBase::PauseStep(double waitSeconds) {
    if (!_pauseWaiting) {
        // The frame that saw the pause has had its edges; what arrives from now on is new.
        _mapper.BeginFrame();
        _pauseWaiting = true;
    }
    if (Paused() && !QuitRequested()) {
        if (!CanDeliverEvents() && (!_script || _script->Remaining() == 0)) {
            Core::Log::Warning(std::string(BackendName(Backend())) +
                               " platform: paused with no input left that could resume it; resuming");
            // Clears the flags directly, without an event; otherwise WaitWhilePaused would loop
            // for ever.
            _focusLost = false;
            _background = false;
            _pacer.Resync();
        } else {
            PumpEvents(waitSeconds);
            PlayScript();
            ++_polls;
        }
    }
    if (Paused() && !QuitRequested()) return true;
    _pauseWaiting = false;
    // Reached on a quit as well as on a resume: the next PollInput then skips BeginFrame and keeps
    // what arrived during the wait.
    _keepEdges = true;
    return false;
}

} // namespace Detail
} // namespace Engine::Platform
