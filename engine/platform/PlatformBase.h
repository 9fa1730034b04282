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
    FramePacer _pacer;
    std::function<void()> _flush;
    std::int64_t _polls = 0;
    bool _focusLost = false;
    bool _background = false;
    bool _keepEdges = false;
};

} // namespace Engine::Platform::Detail
