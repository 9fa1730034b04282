#pragma once
// TweenEngine: every tween and sequence of one Runtime, in pooled storage, advanced once per frame on
// scaled time (frame step 6, through IFrameService::AdvanceTweens).
//
//   Engine::Tween::TweenEngine tweens(runtime);       // registers itself on the runtime
//   tweens.SetCapacity(500, 300);                     // once, at start-up
//   auto* found = Engine::Tween::TweenEngine::Find(runtime);
//   found->DoMove(piece, destination, 0.4f);
//
// Storage: tween and sequence slots are made up front for the capacities set; starting, updating,
// completing and killing tweens then allocates nothing (callbacks live inline, see Callback.h; a
// sequence slot has room for StepsPerSequence steps, half of them callbacks, and keeps whatever it
// grew to when reused). When a capacity is reached the engine grows it by a quarter and logs a
// warning naming the new capacity; nothing is refused.
//
// Order within an update: standalone tweens in creation order, then sequences in creation order.
//
// Targets are held by Ref: a tween whose transform is destroyed stops without writing to it (and
// without its OnComplete); in a sequence, the rest of the timeline goes on. Callbacks run inside
// Update and may start tweens (they first advance in the next update) and kill any tween or
// sequence, including the one running the callback.
//
// Precondition: make the engine after its Runtime and destroy it before; handles must not be used
// after their engine is gone. Components reach the engine through Find(runtime), which reads null
// once it is gone, rather than keeping a pointer.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/scene/FrameService.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenHandle.h"

namespace Engine::Scene {
class Runtime;
class Transform;
} // namespace Engine::Scene

namespace Engine::Tween {

enum class RotateMode {
    // The shortest way to the end orientation (never more than half a turn).
    Shortest,
    // Each Euler angle goes linearly from the start angle to the end angle, so 0 -> 360 turns once
    // fully and 0 -> 720 twice. The start angles are the current local Euler angles in [0, 360).
    FullAngle,
};

class TweenEngine final : public Scene::IFrameService {
public:
    using Transform = Scene::Transform;
    using Vector3 = Core::Vector3;

    static constexpr int DefaultTweenCapacity = 200;
    static constexpr int DefaultSequenceCapacity = 50;
    static constexpr int StepsPerSequence = 8;

    // A free-standing engine: advance it by calling Update.
    TweenEngine();
    // Registers itself on `runtime` as the TweenEngine service and as a frame service, so that the
    // frame loop advances it. Only one engine per Runtime: a second one logs an error and stays
    // free-standing.
    explicit TweenEngine(Scene::Runtime& runtime);
    ~TweenEngine() override;
    TweenEngine(const TweenEngine&) = delete;
    TweenEngine& operator=(const TweenEngine&) = delete;

    // The engine registered on `runtime`, or null.
    static TweenEngine* Find(Scene::Runtime& runtime);

    // Makes room for this many tweens (inside sequences too) and sequences at once. Capacities only
    // grow: a value below the current one changes nothing.
    void SetCapacity(int tweens, int sequences);
    int TweenCapacity() const { return _tweenCapacity; }
    int SequenceCapacity() const { return _sequenceCapacity; }
    // Slots in use: tweens (standalone and inside sequences) and sequences not yet ended.
    int ActiveTweenCount() const { return _tweensInUse; }
    int ActiveSequenceCount() const { return _sequencesInUse; }

    // ---- Tweens on transforms (duration in seconds; negative or NaN durations are taken as 0) ----
    // World position.
    TweenHandle DoMove(Transform& target, Vector3 worldPosition, float duration);
    TweenHandle DoLocalMove(Transform& target, Vector3 localPosition, float duration);
    // Moves along a path of `jumps` equal hops from the start to `end`, each rising `power` units
    // above the straight line (world +y for DoJump, the parent's +y for DoLocalJump):
    //   P(s) = lerp(start, end, s) + up * power * 4 u (1 - u),  u = fract(jumps * clamp(s, 0, 1)),
    // with s = ease(elapsed / duration). The ease sets the speed along the path, not its shape: the
    // apex of hop k is at s = (k + 1/2) / jumps. jumps below 1 count as 1 (a warning is logged).
    TweenHandle DoJump(Transform& target, Vector3 worldEnd, float power, int jumps, float duration);
    TweenHandle DoLocalJump(Transform& target, Vector3 localEnd, float power, int jumps, float duration);
    // Local scale.
    TweenHandle DoScale(Transform& target, Vector3 scale, float duration);
    TweenHandle DoScale(Transform& target, float uniformScale, float duration) {
        return DoScale(target, Vector3{uniformScale, uniformScale, uniformScale}, duration);
    }
    // Local rotation to Euler angles in degrees (see Quaternion::Euler for the order).
    TweenHandle DoLocalRotate(Transform& target, Vector3 eulerDegrees, float duration,
                              RotateMode mode = RotateMode::Shortest);

    SequenceHandle CreateSequence();

    // Kills, without completing, every tween animating `target` and every sequence holding one.
    // Returns how many tweens and sequences were killed.
    int KillAll(const Transform& target);
    // Kills everything, without completing.
    int KillAll();

    // Advances every tween and sequence by deltaTime seconds (negative or NaN counts as 0). Tweens
    // and sequences made during this call first advance in the next one. Calling it from inside one
    // of its own callbacks logs an error and does nothing.
    void Update(float deltaTime);
    void AdvanceTweens(float deltaTime) override { Update(deltaTime); }

private:
    friend class TweenHandle;
    friend class SequenceHandle;

    struct TweenSlot;
    struct SequenceSlot;
    struct Step;
    struct Entry {
        std::uint32_t Index;
        std::uint32_t Generation;
    };
    enum class TweenKind : std::uint8_t;
    enum class StepResult { Running, Finished, Lost };
    enum class Placement { End, WithLast, At };

    TweenHandle Create(TweenKind kind, Transform& target, Vector3 end, float duration);
    TweenSlot& TweenAt(std::uint32_t index) const;
    Callback& CompletionOf(std::uint32_t tweenIndex) const;
    SequenceSlot& SequenceAt(std::uint32_t index) const;
    TweenSlot* LiveTween(std::uint32_t index, std::uint32_t generation) const;
    SequenceSlot* LiveSequence(std::uint32_t index, std::uint32_t generation) const;
    std::uint32_t AllocateTween();
    std::uint32_t AllocateSequence();
    void FreeTween(std::uint32_t index);
    void FreeSequence(std::uint32_t index);
    void GrowTweens(int capacity);
    void GrowSequences(int capacity);
    void DropStaleEntries();

    // Moves one tween to `position` seconds after its start. Lost: its target is gone.
    StepResult StepTween(TweenSlot& tween, double position);
    void AdvanceTween(Entry entry, double deltaTime);
    // Plays the sequence up to its current position; stops as soon as a callback ends it.
    void RunSequence(Entry entry);
    void AddTween(Entry sequence, TweenHandle tween, Placement placement, float at, const char* operation);
    void AddCallback(Entry sequence, Callback callback, Placement placement, float at);
    void AddInterval(Entry sequence, float seconds);
    void InsertStep(SequenceSlot& sequence, Step&& step);
    void KillTween(Entry entry, bool complete);
    void KillSequence(Entry entry, bool complete);

    Scene::Runtime* _runtime = nullptr;
    bool _registered = false;
    bool _updating = false;
    bool _listsDirty = false; // the active lists may hold entries of ended tweens or sequences

    // Paged so that slots never move: callbacks may start tweens (and grow the pools) while the
    // update holds references into them.
    std::vector<std::unique_ptr<TweenSlot[]>> _tweenPages;
    std::vector<std::unique_ptr<Callback[]>> _completionPages; // OnComplete of each tween slot
    std::vector<const Scene::Transform*> _tweenTargets;        // per slot, for a quick KillAll scan
    std::vector<std::unique_ptr<SequenceSlot[]>> _sequencePages;
    std::vector<std::uint32_t> _freeTweens; // a stack; lowest index on top after growth
    std::vector<std::uint32_t> _freeSequences;
    std::vector<Entry> _activeTweens; // standalone tweens, creation order (may hold stale entries)
    std::vector<Entry> _activeSequences;
    int _tweenCapacity = 0;
    int _sequenceCapacity = 0;
    int _tweensInUse = 0;
    int _sequencesInUse = 0;
};

} // namespace Engine::Tween
