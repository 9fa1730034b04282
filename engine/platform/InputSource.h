#pragma once
// A live source of input: something that decides each frame what the pointer and keys do (an
// automatic player, a replay recorder's counterpart). The platform asks it once per poll, after
// the backend's events and the script's events, and applies what it hands over exactly like
// native events, so everything above sees a real pointer.
//
//   class Finger final : public InputSource {
//       void Poll(std::int64_t poll, InputSink& sink) override {
//           InputEvent down; down.Kind = InputEventKind::TouchDown; down.Position = {640, 200};
//           if (poll == 10) sink.Apply(down);
//       }
//   };
//   platform.SetInputSource(&finger); // not owned; SetInputSource(nullptr) before it goes

#include <cstdint>

#include "engine/platform/InputEvent.h"

namespace Engine::Platform {

class InputSink {
public:
    virtual void Apply(const InputEvent& event) = 0;

protected:
    ~InputSink() = default;
};

class InputSource {
public:
    virtual ~InputSource() = default;
    // `poll`: the platform's poll count before this poll (0 for the first), as scripts count frames.
    virtual void Poll(std::int64_t poll, InputSink& sink) = 0;
};

} // namespace Engine::Platform
