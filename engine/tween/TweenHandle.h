#pragma once
// Handles to tweens and sequences of a TweenEngine: small values, cheap to copy, safe to keep.
// A handle names one tween by slot and generation; once the tween completes or is killed its slot
// may be reused, and the old handle is detected as stale: every call on it does nothing and
// IsActive() is false. A default handle names nothing.
//
// Calls return a copy of the handle, so set-up reads as one chain:
//   engine.DoScale(button, 1.0f, 0.2f).From(1.1f).SetEase(Ease::OutBack);
//
// Precondition: the engine that made a handle outlives every call made through it.

#include <cstdint>

#include "engine/core/Vector3.h"
#include "engine/tween/Callback.h"
#include "engine/tween/Ease.h"

namespace Engine::Tween {

class TweenEngine;

class TweenHandle {
public:
    TweenHandle() = default;

    // Alive: not yet completed nor killed (waiting out a delay counts). A tween inside a sequence is
    // active until its own part of the timeline ends or the sequence goes.
    bool IsActive() const;
    // Active and not paused (for a tween inside a sequence: its sequence not paused).
    bool IsPlaying() const;
    // Seconds of interpolation, without the delay.
    float Duration() const;

    TweenHandle SetEase(Ease ease) const;
    // Seconds to wait before the tween starts; its start value is read when the wait ends. Only
    // before the tween starts or is put into a sequence (where the delay shifts its place).
    TweenHandle SetDelay(float seconds) const;
    // Starts from `value` instead of the target's current value, and writes it to the target at once.
    // Positions and scales take the vector as is, rotations as Euler degrees.
    TweenHandle From(Core::Vector3 value) const;
    // The same value on all three axes (uniform scale).
    TweenHandle From(float value) const { return From(Core::Vector3{value, value, value}); }
    // Runs once, inside the engine's update, after the end value has been written. Not run when the
    // tween is killed without completing or when its target is destroyed first.
    TweenHandle OnComplete(Callback callback) const;
    TweenHandle Pause() const;
    TweenHandle Play() const;

    // Stops the tween. complete = true first writes the end value and runs OnComplete. A tween inside
    // a sequence belongs to the sequence: killing it alone is refused (an error is logged).
    void Kill(bool complete = false) const;

    bool operator==(const TweenHandle&) const = default;

private:
    friend class TweenEngine;
    friend class SequenceHandle;
    TweenHandle(TweenEngine* engine, std::uint32_t index, std::uint32_t generation)
        : _engine(engine), _index(index), _generation(generation) {}

    TweenEngine* _engine = nullptr;
    std::uint32_t _index = 0;
    std::uint32_t _generation = 0;
};

// A timeline of tweens, intervals and callbacks. Build it in the frame it is created; it locks at
// its first update (later edits are refused with an error). Times are seconds from the sequence's
// start (after its delay).
//
//   engine.CreateSequence()
//       .AppendInterval(0.1f)                       // wait
//       .Append(engine.DoJump(block, target, 5.0f, 1, 0.6f))
//       .Join(engine.DoScale(block, 0.4f, 0.6f))    // at the same time as the jump
//       .AppendCallback([&] { pool.ReturnToPool(block); });
//
// Within one update the steps are visited in order of their start time (ties in the order they were
// added): a tween is set to its value at the new time (read its start value first when reached for
// the first time), a callback whose time has come runs once. So a callback placed at a tween's end
// sees the tween's end value, and a tween placed after a callback reads its start value after the
// callback ran. When a tween's target is destroyed, that tween stops writing and the rest of the
// timeline (other tweens, callbacks, OnComplete) goes on.
class SequenceHandle {
public:
    SequenceHandle() = default;

    bool IsActive() const;
    bool IsPlaying() const;
    // End of the last step, in seconds (the delay not included).
    float Duration() const;
    // Seconds of the timeline already played (0 while waiting out the delay).
    float Elapsed() const;

    // Places the tween after everything added so far; its own delay shifts it further. The tween must
    // not have started and must not be in a sequence yet (else an error, and it stays on its own).
    SequenceHandle Append(TweenHandle tween) const;
    // Places the tween at the start of the item added last (it runs at the same time).
    SequenceHandle Join(TweenHandle tween) const;
    SequenceHandle Insert(float atSeconds, TweenHandle tween) const;
    SequenceHandle AppendInterval(float seconds) const;
    SequenceHandle AppendCallback(Callback callback) const;
    SequenceHandle InsertCallback(float atSeconds, Callback callback) const;
    // Runs after the last step, when the whole timeline has played.
    SequenceHandle OnComplete(Callback callback) const;
    SequenceHandle SetDelay(float seconds) const;
    SequenceHandle Pause() const;
    SequenceHandle Play() const;

    // Stops the sequence and every tween in it. complete = true first plays the rest of the timeline
    // at once: every remaining tween ends at its end value and every remaining callback runs, in
    // timeline order, then OnComplete.
    void Kill(bool complete = false) const;

    bool operator==(const SequenceHandle&) const = default;

private:
    friend class TweenEngine;
    SequenceHandle(TweenEngine* engine, std::uint32_t index, std::uint32_t generation)
        : _engine(engine), _index(index), _generation(generation) {}

    TweenEngine* _engine = nullptr;
    std::uint32_t _index = 0;
    std::uint32_t _generation = 0;
};

} // namespace Engine::Tween
