#pragma once
// Keeps every input event the platform applies (the backend's, a script's and a live source's) with
// the poll it arrived in, and writes them in the input script's own form, so that playing the text
// back as a script feeds the same events to the same polls.
//
//   InputRecorder recorder;
//   platform.SetInputObserver(&recorder); // not owned; SetInputObserver(nullptr) before it goes
//   ... run ...
//   std::string events = recorder.EventsJson(); // [{"frame": 0, "type": "down", ...}, ...]

#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/InputEvent.h"
#include "engine/platform/InputScript.h"

namespace Engine::Platform {

class InputObserver {
public:
    virtual void Observe(std::int64_t poll, const InputEvent& event) = 0;

protected:
    ~InputObserver() = default;
};

class InputRecorder final : public InputObserver {
public:
    // Mouse events the system made from touches are left out: the input never uses them.
    void Observe(std::int64_t poll, const InputEvent& event) override;

    const std::vector<ScriptedInputEvent>& Events() const { return _events; }
    // A JSON array of the events in the input script's form (InputScript.h).
    std::string EventsJson() const;

private:
    std::vector<ScriptedInputEvent> _events;
};

} // namespace Engine::Platform
