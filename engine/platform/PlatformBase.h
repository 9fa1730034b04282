#pragma once
// Internal: what every backend shares (input mapping, the script, pacing, pause and the flush hook).
// Backends implement PumpEvents (and the GL parts).

#include "engine/platform/FramePacer.h"
#include "engine/platform/IPlatform.h"
#include "engine/platform/InputMapper.h"

namespace Engine::Platform::Detail {

class PlatformBase : public IPlatform, private InputSink {
public:
    void PollInput() override;
    const InputState& Input() const override { return _mapper.State(); }
    std::int64_t PollCount() const override { return _polls; }
    void SetInputSource(InputSource* source) override { _source = source; }
    void SetInputObserver(InputObserver* observer) override { _observer = observer; }
    bool QuitRequested() const override { return _mapper.State().QuitRequested; }
    void RequestQuit() override;
    bool Paused() const override { return _focusLost || _background; }
    void WaitWhilePaused() override;
    void SetFlushHook(std::function<void()> hook) override { _flush = std::move(hook); }
    double NextFrame() override { return _pacer.NextFrame(); }
    void SetTargetFrameRate(int framesPerSecond) override { _pacer.SetTargetFrameRate(framesPerSecond); }
    int TargetFrameRate() const override { return _pacer.TargetFrameRate(); }

protected:
    explicit PlatformBase(const PlatformDesc& desc);
    // With a pacer of the backend's own (one that never sleeps, where the host paces the frames).
    PlatformBase(const PlatformDesc& desc, FramePacer pacer);

    // One pass of WaitWhilePaused: takes the events (waiting up to `waitSeconds` for the first) and
    // the script's frame. True while still paused. A backend whose host owns the loop (the
    // browser) calls this once a frame instead of blocking.
    bool PauseStep(double waitSeconds);

    // Hands every pending native event to Apply. `waitSeconds` > 0: may block up to that long
    // for the first event (used while paused).
    virtual void PumpEvents(double waitSeconds) = 0;
    // Whether native events can arrive at all (false headless: only the script can resume a pause).
    virtual bool CanDeliverEvents() const = 0;
    void Apply(const InputEvent& event) override;

    FramePacer& Pacer() { return _pacer; }

private:
    void UpdatePause(bool wasPaused);
    void NoteQuit(bool wasQuit);
    void PlayScript();

    InputMapper _mapper;
    std::optional<InputScript> _script;
    InputSource* _source = nullptr;
    InputObserver* _observer = nullptr;
    FramePacer _pacer;
    std::function<void()> _flush;
    std::int64_t _polls = 0;
    bool _focusLost = false;
    bool _background = false;
    bool _keepEdges = false;
    bool _pauseWaiting = false; // a pause wait has begun (its first pass cleared the edges)
};

// Why the description cannot make a platform on any backend (a size out of range), or empty.
std::string DescProblem(const PlatformDesc& desc);

} // namespace Engine::Platform::Detail
