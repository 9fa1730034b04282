/*
 * Moves, scales and rotates transforms over time, either as standalone tweens or as steps on a
 * sequence's timeline. Slots live in fixed pages and are named by an index plus a generation, so a
 * handle or list entry stops matching once its slot is freed. Update advances the standalone
 * tweens first, then the clock of each sequence, whose run places its own tweens from that clock.
 * Freeing a slot only marks the active lists dirty; stale entries are swept once no update is
 * walking them. Completion callbacks are moved out and run after their slot is freed, so they may
 * create or kill tweens freely.
 */
#include "engine/tween/TweenEngine.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Transform.h"

namespace Engine::Tween {

using Core::Log;
using Core::Quaternion;
using Core::Vector3;

namespace {
// Storage grows by whole pages and existing pages never move, so a slot reference stays valid when
// a callback makes the engine grow.
constexpr std::uint32_t PageSize = 64;
// Stands for "no slot" or "no action". As an index it also fails the capacity test in LiveTween
// and LiveSequence.
constexpr std::uint32_t None = 0xFFFFFFFFu;
// Whether the clock has reached a mark. Marks are usually float sums made by the caller (g x dt) and
// the clock a sum of float frame times; the two drift apart by a few float ulps, and a step placed
// at n x dt must still start on the n-th frame. 1 us plus a relative 1e-6 (about 8 float ulps).
bool Reached(double now, double mark) {
    // For a mark of 1.0 the slack is 2e-6, so a clock at 0.999999 counts as there. For a mark of 0
    // only the fixed 1e-6 remains.
    return now >= mark - (1e-6 + std::fabs(mark) * 1e-6);
}

// Called on each free. A handle would match a stranger's tween only after the 32-bit counter had
// gone all the way round on the same slot.
std::uint32_t NextGeneration(std::uint32_t generation) {
    ++generation;
    return generation == 0 ? 1 : generation; // 0 is what a default handle holds
}

float CheckedSeconds(float seconds, const char* what) {
    // NaN fails the comparison and infinity fails isfinite, so both end up as 0 along with
    // negative values. Later code can rely on finite times of at least 0.
    if (seconds >= 0.0f && std::isfinite(seconds)) return seconds;
    Log::Warning(std::string("Tween: ") + what + " of " + std::to_string(seconds) +
                 " s is not a non-negative number of seconds; 0 is used");
    return 0.0f;
}

// Height above the straight line of the jump path at path parameter s (see DoJump).
float HopHeight(float power, int jumps, float s) {
    // The clamp matters for the Back curves: past 1 the target overshoots along the line, but no
    // extra hop begins.
    const float along = static_cast<float>(jumps) * Core::Mathf::Clamp01(s);
    // u is the progress inside the current hop. With 2 jumps, s = 0.25 gives along = 0.5 and u =
    // 0.5, the top of the first hop; s = 0.5 gives along = 1 and u = 0, the landing between the
    // two.
    const float u = along - std::floor(along);
    // 4u(1 - u) is 0 at both ends of a hop and 1 in the middle, so power is the peak height
    // itself.
    return power * 4.0f * u * (1.0f - u);
}
} // namespace

// Selects which transform property is read and written. The two rotations differ in what they
// interpolate: RotateShortest blends quaternions, while RotateFull blends Euler angles, so a turn
// from 0 to 720 degrees really goes round twice.
enum class TweenEngine::TweenKind : std::uint8_t {
    Move,
    LocalMove,
    Jump,
    LocalJump,
    Scale,
    RotateShortest,
    RotateFull
};

// What an update touches; the completion callback lives apart (CompletionOf) to keep this small.
struct TweenEngine::TweenSlot {
    // Has to be resolved with Get before each use; null means the target is gone, and the tween
    // then ends without its completion callback.
    Scene::Ref<Scene::Transform> Target;
    Vector3 Start;
    Vector3 End;
    // Kept apart from Start because From may be called before the tween begins; Capture copies it
    // over when the start is read.
    Vector3 FromValue;
    // The rotation pair drives RotateShortest; the other kinds interpolate Start and End.
    Quaternion StartRotation;
    Quaternion EndRotation;
    // Seconds since the tween started; negative while a standalone tween waits out its delay.
    double Position = 0.0;
    float Duration = 0.0f;
    // Remembered besides the negative Position, because AddTween turns it into an offset on the
    // sequence's timeline.
    float Delay = 0.0f;
    float JumpPower = 0.0f;
    int Jumps = 1;
    // Starts at 1 so that a default handle, which holds 0, never matches a slot.
    std::uint32_t Generation = 1;
    std::uint32_t Sequence = None; // owning sequence slot
    TweenKind Kind = TweenKind::Move;
    Ease EaseType = DefaultEase;
    bool InUse = false;
    bool Advanced = false; // has had an update of its own
    bool Started = false;  // start value read
    bool HasFrom = false;
    bool Paused = false;
};

// One entry on a sequence's timeline: either Tween or Action is set, never both. Start already
// includes the tween's own delay.
struct TweenEngine::Step {
    double Start = 0.0;
    std::uint32_t Tween = None;  // None: a callback step
    std::uint32_t Action = None; // index in the sequence's Actions
    bool Done = false;
};

// A timeline with a single clock. Tweens placed on it keep no running clock of their own; their
// time is worked out as Position minus the step's Start.
struct TweenEngine::SequenceSlot {
    // Both kept with their capacity across reuse. Steps by Start, ties in insertion order.
    std::vector<Step> Steps;
    // Only appended to while building, so the index held by a step stays right even when
    // InsertStep shifts the steps around.
    std::vector<Callback> Actions;
    Callback Completed;
    double Position = 0.0; // seconds into the timeline; negative during the delay
    double Duration = 0.0;
    double LastStart = 0.0; // where Join places a tween
    std::uint32_t Generation = 1;
    std::uint32_t FirstPending = 0; // steps before it are all done
    bool InUse = false;
    bool Started = false; // locked: no more steps
    bool Paused = false;
    // Guards against running the sequence a second time from one of its own callbacks.
    bool Running = false; // RunSequence is on the stack for it
};

namespace {
// Update is not re-entrant; the flag must drop even if a callback throws.
class UpdatingScope {
public:
    // Holds a reference to the engine's flag, so the scope must end before the engine does.
    explicit UpdatingScope(bool& flag) : _flag(flag) { _flag = true; }
    ~UpdatingScope() { _flag = false; }
    UpdatingScope(const UpdatingScope&) = delete;
    UpdatingScope& operator=(const UpdatingScope&) = delete;

private:
    bool& _flag;
};

// The helpers below take the slot as `auto` only because its type is private to the engine.

// Reads the start value from the target (or the From value), when the tween is first reached.
void Capture(auto& tween, Scene::Transform& target) {
    using Kind = std::remove_cvref_t<decltype(tween.Kind)>;
    // Start is read in the same space the tween later writes: world for Move and Jump, local for
    // the rest. Reading it late lets a tween begin from wherever earlier steps left the target.
    switch (tween.Kind) {
    case Kind::Move:
    case Kind::Jump:
        tween.Start = target.Position();
        break;
    case Kind::LocalMove:
    case Kind::LocalJump:
        tween.Start = target.LocalPosition();
        break;
    case Kind::Scale:
        tween.Start = target.LocalScale();
        break;
    case Kind::RotateShortest:
        tween.StartRotation = target.LocalRotation();
        break;
    case Kind::RotateFull:
        tween.Start = target.LocalEulerAngles();
        break;
    }
    // Overrides what was just read. Both forms are filled in because the kind decides later which
    // one is used.
    if (tween.HasFrom) {
        tween.Start = tween.FromValue;
        tween.StartRotation = Quaternion::Euler(tween.FromValue);
    }
}

// Writes the value the tween has at eased progress e.
void WriteEased(const auto& tween, Scene::Transform& target, float e) {
    using Kind = std::remove_cvref_t<decltype(tween.Kind)>;
    // Unclamped, so that the values below 0 or above 1 from the Back curves carry the target past
    // its ends.
    const Vector3 along = Vector3::LerpUnclamped(tween.Start, tween.End, e);
    switch (tween.Kind) {
    case Kind::Move:
        target.SetPosition(along);
        break;
    case Kind::LocalMove:
        target.SetLocalPosition(along);
        break;
    case Kind::Jump:
        // The eased progress drives the line and the hops alike, so an ease changes the speed
        // along the path but not its shape.
        target.SetPosition(along + Vector3::Up() * HopHeight(tween.JumpPower, tween.Jumps, e));
        break;
    case Kind::LocalJump:
        target.SetLocalPosition(along + Vector3::Up() * HopHeight(tween.JumpPower, tween.Jumps, e));
        break;
    case Kind::Scale:
        target.SetLocalScale(along);
        break;
    case Kind::RotateShortest:
        target.SetLocalRotation(Quaternion::SlerpUnclamped(tween.StartRotation, tween.EndRotation, e));
        break;
    case Kind::RotateFull:
        // Interpolates the angles first and converts afterwards; converting first would lose whole
        // turns.
        target.SetLocalRotation(Quaternion::Euler(along));
        break;
    }
}

// Writes `value` as the tween's kind of value (Euler degrees for rotations).
void WriteValue(const auto& tween, Scene::Transform& target, Vector3 value) {
    using Kind = std::remove_cvref_t<decltype(tween.Kind)>;
    // Jumps are written as plain positions: the hop height is 0 at the start and at the end, the
    // places this is used for.
    switch (tween.Kind) {
    case Kind::Move:
    case Kind::Jump:
        target.SetPosition(value);
        break;
    case Kind::LocalMove:
    case Kind::LocalJump:
        target.SetLocalPosition(value);
        break;
    case Kind::Scale:
        target.SetLocalScale(value);
        break;
    case Kind::RotateShortest:
    case Kind::RotateFull:
        target.SetLocalRotation(Quaternion::Euler(value));
        break;
    }
}

// The end value exactly, with no rounding from the interpolation.
void WriteEnd(const auto& tween, Scene::Transform& target) {
    using Kind = std::remove_cvref_t<decltype(tween.Kind)>;
    // Uses the stored quaternion, the same one the slerp was heading for, instead of converting
    // the angles again.
    if (tween.Kind == Kind::RotateShortest) {
        target.SetLocalRotation(tween.EndRotation);
    } else {
        WriteValue(tween, target, tween.End);
    }
}
} // namespace

// ---- Construction and storage --------------------------------------------------------------------

TweenEngine::TweenEngine() {
    SetCapacity(DefaultTweenCapacity, DefaultSequenceCapacity);
}

// The storage is set up by the delegated constructor first, so even an engine that is refused
// registration below can hold tweens and be updated by hand.
TweenEngine::TweenEngine(Scene::Runtime& runtime) : TweenEngine() {
    _runtime = &runtime;
    if (runtime.Services().Get<TweenEngine>() != nullptr) {
        Log::Error("TweenEngine: this Runtime already has a TweenEngine; the new one is not registered "
                   "and the frame loop will not advance it");
        return;
    }
    runtime.Services().Set<TweenEngine>(this);
    runtime.AddFrameService(*this);
    // Set only after both registrations, and decides whether the destructor undoes them.
    _registered = true;
}

TweenEngine::~TweenEngine() {
    // An engine that was refused must not clear the service entry, which belongs to another
    // engine.
    if (_registered) {
        _runtime->RemoveFrameService(*this);
        _runtime->Services().Set<TweenEngine>(nullptr);
    }
}

// Gives the engine registered by the constructor, or null if the runtime has none.
TweenEngine* TweenEngine::Find(Scene::Runtime& runtime) {
    return runtime.Services().Get<TweenEngine>();
}

// Only ever grows: a value at or below the present capacity changes nothing, and values under 1
// count as 1.
void TweenEngine::SetCapacity(int tweens, int sequences) {
    GrowTweens(std::max(tweens, 1));
    GrowSequences(std::max(sequences, 1));
}

void TweenEngine::GrowTweens(int capacity) {
    if (capacity <= _tweenCapacity) return;
    const auto wanted = static_cast<std::uint32_t>(capacity);
    // Pages are whole but the capacity need not be. A capacity of 100 allocates 2 pages (128
    // slots), and the last 28 stay unused until a later growth hands them out.
    while (_tweenPages.size() * PageSize < wanted) {
        _tweenPages.push_back(std::make_unique<TweenSlot[]>(PageSize));
        _completionPages.push_back(std::make_unique<Callback[]>(PageSize));
    }
    // Room for every index at once, so returning a slot in FreeTween does not allocate.
    _freeTweens.reserve(wanted);
    _activeTweens.reserve(wanted);
    _tweenTargets.resize(wanted, nullptr);
    // Pushed from the highest down so that the lowest new index is taken first. Growing from 4 to
    // 6 pushes 5, then 4, and the next allocation gets 4.
    for (std::uint32_t i = wanted; i-- > static_cast<std::uint32_t>(_tweenCapacity);) {
        _freeTweens.push_back(i);
    }
    _tweenCapacity = capacity;
}

void TweenEngine::GrowSequences(int capacity) {
    if (capacity <= _sequenceCapacity) return;
    const auto wanted = static_cast<std::uint32_t>(capacity);
    while (_sequencePages.size() * PageSize < wanted) {
        auto page = std::make_unique<SequenceSlot[]>(PageSize);
        for (std::uint32_t i = 0; i < PageSize; ++i) {
            // Reserved up front so that building a sequence of ordinary length allocates nothing
            // for its lists.
            page[i].Steps.reserve(StepsPerSequence);
            page[i].Actions.reserve(StepsPerSequence / 2);
        }
        _sequencePages.push_back(std::move(page));
    }
    _freeSequences.reserve(wanted);
    _activeSequences.reserve(wanted);
    for (std::uint32_t i = wanted; i-- > static_cast<std::uint32_t>(_sequenceCapacity);) {
        _freeSequences.push_back(i);
    }
    _sequenceCapacity = capacity;
}

TweenEngine::TweenSlot& TweenEngine::TweenAt(std::uint32_t index) const {
    return _tweenPages[index / PageSize][index % PageSize];
}

Callback& TweenEngine::CompletionOf(std::uint32_t index) const {
    return _completionPages[index / PageSize][index % PageSize];
}

TweenEngine::SequenceSlot& TweenEngine::SequenceAt(std::uint32_t index) const {
    return _sequencePages[index / PageSize][index % PageSize];
}

// The gate for handles and list entries. The capacity test must come first, as the index may be
// out of range; a slot that was freed or reused fails on InUse or the generation. Returns null in
// those cases.
TweenEngine::TweenSlot* TweenEngine::LiveTween(std::uint32_t index, std::uint32_t generation) const {
    if (index >= static_cast<std::uint32_t>(_tweenCapacity)) return nullptr;
    TweenSlot& slot = TweenAt(index);
    return slot.InUse && slot.Generation == generation ? &slot : nullptr;
}

TweenEngine::SequenceSlot* TweenEngine::LiveSequence(std::uint32_t index, std::uint32_t generation) const {
    if (index >= static_cast<std::uint32_t>(_sequenceCapacity)) return nullptr;
    SequenceSlot& slot = SequenceAt(index);
    return slot.InUse && slot.Generation == generation ? &slot : nullptr;
}

std::uint32_t TweenEngine::AllocateTween() {
    if (_freeTweens.empty()) {
        // Grows by a quarter, but by at least 1: 200 becomes 250 and 3 becomes 4.
        const int grown = _tweenCapacity + std::max(_tweenCapacity / 4, 1);
        Log::Warning("TweenEngine: tween capacity of " + std::to_string(_tweenCapacity) +
                     " reached; raised to " + std::to_string(grown) +
                     ". Set a larger capacity at start-up to avoid allocating during play.");
        GrowTweens(grown);
    }
    // The slot comes back as FreeTween left it, already reset and with its generation raised, so
    // only InUse has to change.
    const std::uint32_t index = _freeTweens.back();
    _freeTweens.pop_back();
    TweenAt(index).InUse = true;
    ++_tweensInUse;
    return index;
}

std::uint32_t TweenEngine::AllocateSequence() {
    if (_freeSequences.empty()) {
        const int grown = _sequenceCapacity + std::max(_sequenceCapacity / 4, 1);
        Log::Warning("TweenEngine: sequence capacity of " + std::to_string(_sequenceCapacity) +
                     " reached; raised to " + std::to_string(grown) +
                     ". Set a larger capacity at start-up to avoid allocating during play.");
        GrowSequences(grown);
    }
    const std::uint32_t index = _freeSequences.back();
    _freeSequences.pop_back();
    SequenceAt(index).InUse = true;
    ++_sequencesInUse;
    return index;
}

// Ends a tween without running its callback. Anyone who still needs the callback has to move it
// out first, since it is cleared here.
void TweenEngine::FreeTween(std::uint32_t index) {
    TweenSlot& slot = TweenAt(index);
    slot.Target.Reset();
    _tweenTargets[index] = nullptr;
    CompletionOf(index).Reset();
    slot.Position = 0.0;
    slot.Delay = 0.0f;
    slot.Sequence = None;
    slot.EaseType = DefaultEase;
    slot.InUse = false;
    slot.Advanced = false;
    slot.Started = false;
    slot.HasFrom = false;
    slot.Paused = false;
    // From here on, old handles and active-list entries for this slot no longer match.
    slot.Generation = NextGeneration(slot.Generation);
    _freeTweens.push_back(index);
    --_tweensInUse;
    // The entry stays in the active list for now, because an update may be walking that list.
    _listsDirty = true;
}

void TweenEngine::FreeSequence(std::uint32_t index) {
    SequenceSlot& slot = SequenceAt(index);
    for (const Step& step : slot.Steps) {
        // A finished step's tween was freed when it ended, and its slot may already serve another
        // tween. Freeing it again would kill that one.
        if (!step.Done && step.Tween != None) FreeTween(step.Tween);
    }
    // clear keeps the capacity, so the next sequence in this slot reuses the memory.
    slot.Steps.clear();
    slot.Actions.clear();
    slot.Completed.Reset();
    slot.Position = 0.0;
    slot.Duration = 0.0;
    slot.LastStart = 0.0;
    slot.FirstPending = 0;
    slot.InUse = false;
    slot.Started = false;
    slot.Paused = false;
    slot.Running = false;
    slot.Generation = NextGeneration(slot.Generation);
    _freeSequences.push_back(index);
    --_sequencesInUse;
    _listsDirty = true;
}

void TweenEngine::DropStaleEntries() {
    _listsDirty = false;
    std::erase_if(_activeTweens, [this](Entry entry) {
        const TweenSlot* slot = LiveTween(entry.Index, entry.Generation);
        // A tween taken into a sequence leaves this list although it is alive; RunSequence moves
        // it from then on.
        return slot == nullptr || slot->Sequence != None;
    });
    std::erase_if(_activeSequences,
                  [this](Entry entry) { return LiveSequence(entry.Index, entry.Generation) == nullptr; });
}

// ---- Creation ------------------------------------------------------------------------------------

TweenHandle TweenEngine::Create(TweenKind kind, Transform& target, Vector3 end, float duration) {
    duration = CheckedSeconds(duration, "duration");
    // Outside an update the list can be cleaned at once; during one it only grows (the update walks it).
    if (!_updating && _listsDirty && _activeTweens.size() == _activeTweens.capacity()) DropStaleEntries();
    const std::uint32_t index = AllocateTween();
    TweenSlot& slot = TweenAt(index);
    slot.Kind = kind;
    slot.Target.Set(&target);
    _tweenTargets[index] = &target;
    slot.End = end;
    slot.Duration = duration;
    // FreeTween does not reset these two, so a slot last used by a jump would otherwise keep its
    // values.
    slot.JumpPower = 0.0f;
    slot.Jumps = 1;
    // An entry added by a callback lies beyond the count Update took at its start, so the new
    // tween first moves in the next update.
    _activeTweens.push_back({index, slot.Generation});
    return TweenHandle(this, index, slot.Generation);
}

TweenHandle TweenEngine::DoMove(Transform& target, Vector3 worldPosition, float duration) {
    return Create(TweenKind::Move, target, worldPosition, duration);
}

TweenHandle TweenEngine::DoLocalMove(Transform& target, Vector3 localPosition, float duration) {
    return Create(TweenKind::LocalMove, target, localPosition, duration);
}

namespace {
int CheckedJumps(int jumps) {
    if (jumps >= 1) return jumps;
    Log::Warning("Tween: a jump needs at least 1 hop, got " + std::to_string(jumps) + "; 1 is used");
    return 1;
}
} // namespace

TweenHandle TweenEngine::DoJump(Transform& target, Vector3 worldEnd, float power, int jumps, float duration) {
    TweenHandle handle = Create(TweenKind::Jump, target, worldEnd, duration);
    // The handle was made just now, so its index can be used without the liveness check.
    TweenSlot& slot = TweenAt(handle._index);
    slot.JumpPower = power;
    slot.Jumps = CheckedJumps(jumps);
    return handle;
}

TweenHandle TweenEngine::DoLocalJump(Transform& target, Vector3 localEnd, float power, int jumps,
                                     float duration) {
    TweenHandle handle = Create(TweenKind::LocalJump, target, localEnd, duration);
    TweenSlot& slot = TweenAt(handle._index);
    slot.JumpPower = power;
    slot.Jumps = CheckedJumps(jumps);
    return handle;
}

TweenHandle TweenEngine::DoScale(Transform& target, Vector3 scale, float duration) {
    return Create(TweenKind::Scale, target, scale, duration);
}

TweenHandle TweenEngine::DoLocalRotate(Transform& target, Vector3 eulerDegrees, float duration,
                                       RotateMode mode) {
    TweenHandle handle =
        Create(mode == RotateMode::FullAngle ? TweenKind::RotateFull : TweenKind::RotateShortest, target,
               eulerDegrees, duration);
    // Set for both modes, though only RotateShortest reads it; RotateFull works from the angles in
    // End.
    TweenAt(handle._index).EndRotation = Quaternion::Euler(eulerDegrees);
    return handle;
}

SequenceHandle TweenEngine::CreateSequence() {
    if (!_updating && _listsDirty && _activeSequences.size() == _activeSequences.capacity())
        DropStaleEntries();
    const std::uint32_t index = AllocateSequence();
    const SequenceSlot& slot = SequenceAt(index);
    _activeSequences.push_back({index, slot.Generation});
    return SequenceHandle(this, index, slot.Generation);
}

// ---- Sequence building ---------------------------------------------------------------------------

void TweenEngine::InsertStep(SequenceSlot& sequence, Step&& step) {
    // upper_bound puts a new step after those with an equal start. With starts 0, 1, 1, 2, a new
    // step at 1 goes just before the 2.
    auto at = std::upper_bound(sequence.Steps.begin(), sequence.Steps.end(), step.Start,
                               [](double start, const Step& other) { return start < other.Start; });
    sequence.Steps.insert(at, std::move(step));
}

namespace {
bool Locked(bool started, const char* operation) {
    if (!started) return false;
    Log::Error(std::string("Sequence.") + operation +
               ": the sequence has already started; steps can only be added before its first update");
    return true;
}
} // namespace

// Moves a standalone tween onto a sequence's timeline. All checks come before the first change, so
// a refused tween keeps running on its own and the sequence stays as it was.
void TweenEngine::AddTween(Entry sequence, TweenHandle tween, Placement placement, float at,
                           const char* operation) {
    SequenceSlot* slot = LiveSequence(sequence.Index, sequence.Generation);
    if (slot == nullptr || Locked(slot->Started, operation)) return;
    // An index and generation mean something only in the engine that issued them; a handle from
    // another engine could match an unrelated slot here.
    TweenSlot* added = tween._engine == this ? LiveTween(tween._index, tween._generation) : nullptr;
    if (added == nullptr) {
        Log::Error(std::string("Sequence.") + operation +
                   ": the tween is not an active tween of this engine");
        return;
    }
    if (added->Sequence != None) {
        Log::Error(std::string("Sequence.") + operation + ": the tween is already in a sequence");
        return;
    }
    if (added->Advanced) {
        Log::Error(std::string("Sequence.") + operation + ": the tween has already started on its own");
        return;
    }
    // Example: Duration 2, LastStart 1, and a tween of 1 s with a delay of 0.5 s. Appended, it
    // gets place 2, Start 2.5, and Duration becomes 3.5; joined, it gets place 1, Start 1.5, and
    // Duration becomes 2.5.
    double place = slot->Duration;
    if (placement == Placement::WithLast) place = slot->LastStart;
    if (placement == Placement::At) place = CheckedSeconds(at, "insert time");
    added->Sequence = sequence.Index;
    // SetDelay had stored the delay here as a negative time; it now goes into the step's Start and
    // must not count twice.
    added->Position = 0.0;
    _listsDirty = true; // its standalone entry goes
    Step step;
    step.Start = place + added->Delay;
    step.Tween = tween._index;
    slot->Duration = std::max(slot->Duration, step.Start + added->Duration);
    // The place before the delay, so a tween joined next lines up with this one's slot on the
    // timeline and not with its delayed start.
    slot->LastStart = place;
    InsertStep(*slot, std::move(step));
}

void TweenEngine::AddCallback(Entry sequence, Callback callback, Placement placement, float at) {
    SequenceSlot* slot = LiveSequence(sequence.Index, sequence.Generation);
    if (slot == nullptr ||
        Locked(slot->Started, placement == Placement::At ? "InsertCallback" : "AppendCallback")) {
        return;
    }
    Step step;
    // A callback takes no time, but one inserted beyond the end stretches the sequence. With
    // Duration 2, inserting at 3 makes it 3, and a following Join also lands at 3.
    step.Start = placement == Placement::At ? CheckedSeconds(at, "callback time") : slot->Duration;
    step.Action = static_cast<std::uint32_t>(slot->Actions.size());
    slot->Actions.push_back(std::move(callback));
    slot->Duration = std::max(slot->Duration, step.Start);
    slot->LastStart = step.Start;
    InsertStep(*slot, std::move(step));
}

void TweenEngine::AddInterval(Entry sequence, float seconds) {
    SequenceSlot* slot = LiveSequence(sequence.Index, sequence.Generation);
    if (slot == nullptr || Locked(slot->Started, "AppendInterval")) return;
    // A Join after an interval starts together with the pause, an Append after it. From Duration
    // 2, an interval of 0.5 leaves LastStart at 2 and Duration at 2.5.
    slot->LastStart = slot->Duration;
    slot->Duration += CheckedSeconds(seconds, "interval");
}

// ---- Advancing -----------------------------------------------------------------------------------

TweenEngine::StepResult TweenEngine::StepTween(TweenSlot& tween, double position) {
    Transform* target = tween.Target.Get();
    // Tested before the delay, so a tween whose target is gone ends even while it is still
    // waiting.
    if (target == nullptr) return StepResult::Lost;
    if (!Reached(position, 0.0)) return StepResult::Running;
    if (!tween.Started) {
        Capture(tween, *target);
        tween.Started = true;
    }
    // Also catches a duration of 0, which finishes on the first reached step and so never gets to
    // the division below.
    if (Reached(position, tween.Duration)) {
        WriteEnd(tween, *target);
        return StepResult::Finished;
    }
    // The position may be a hair below 0 because of the tolerance; Evaluate clamps that to 0.
    WriteEased(tween, *target, Evaluate(tween.EaseType, static_cast<float>(position / tween.Duration)));
    return StepResult::Running;
}

void TweenEngine::AdvanceTween(Entry entry, double deltaTime) {
    TweenSlot* tween = LiveTween(entry.Index, entry.Generation);
    // A tween that joined a sequence may still have its standalone entry until the next sweep.
    // Without this test it would be advanced twice.
    if (tween == nullptr || tween->Sequence != None || tween->Paused) return;
    // Set even while the delay is running: after its first update a tween can no longer change its
    // delay or join a sequence.
    tween->Advanced = true;
    tween->Position += deltaTime;
    const StepResult result = StepTween(*tween, tween->Position);
    if (result == StepResult::Running) return;
    // Taken out before FreeTween clears it. The callback then runs with the slot already free, so
    // the finished tween's handle is inactive inside it.
    Callback completed = result == StepResult::Finished ? std::move(CompletionOf(entry.Index)) : Callback{};
    FreeTween(entry.Index);
    completed();
}

// Brings a sequence's steps up to its current Position, and finishes and frees it at the end. The
// caller moves Position first; pause is not looked at here, so completing a paused sequence works
// too.
void TweenEngine::RunSequence(Entry entry) {
    SequenceSlot* sequence = LiveSequence(entry.Index, entry.Generation);
    if (sequence == nullptr) return;
    // Locks the step list even during the delay. The loop below relies on Steps not being inserted
    // into while it holds a reference to one.
    sequence->Started = true;
    if (!Reached(sequence->Position, 0.0)) return;
    sequence->Running = true;
    // The position is re-read every step: a callback may complete the sequence (Kill(true)), which
    // moves it to the end. After any callback the slot may have been freed (and even reused).
    for (std::size_t i = sequence->FirstPending; i < sequence->Steps.size(); ++i) {
        Step& step = sequence->Steps[i];
        if (step.Done) continue;
        // Steps are sorted by Start, so none after this one is due either.
        if (!Reached(sequence->Position, step.Start)) break;
        if (step.Tween == None) {
            step.Done = true;
            // Moved to a local because the callback may kill the sequence, which would destroy the
            // function while it is running.
            Callback action = std::move(sequence->Actions[step.Action]);
            action();
            // The slot may already belong to a new sequence, so nothing may be touched on the way
            // out, not even Running.
            if (LiveSequence(entry.Index, entry.Generation) == nullptr) return;
            continue;
        }
        // The tween gets the time since its own start, so a late frame loses nothing: at Position
        // 2.53, a step with Start 2.5 begins 0.03 s in.
        const StepResult result = StepTween(TweenAt(step.Tween), sequence->Position - step.Start);
        // Goes on instead of stopping, because later steps may overlap this one.
        if (result == StepResult::Running) continue;
        // Has to be set before the callback: if that kills the sequence, FreeSequence skips the
        // step and does not free its tween again.
        step.Done = true;
        Callback completed =
            result == StepResult::Finished ? std::move(CompletionOf(step.Tween)) : Callback{};
        FreeTween(step.Tween);
        if (completed) {
            completed();
            if (LiveSequence(entry.Index, entry.Generation) == nullptr) return;
        }
    }
    // Skips only the finished steps at the front. With done, running, done it stops at index 1,
    // and the Done flag takes care of the third.
    while (sequence->FirstPending < sequence->Steps.size() && sequence->Steps[sequence->FirstPending].Done) {
        ++sequence->FirstPending;
    }
    sequence->Running = false;
    // Both tests are needed: the last step may end before Duration when an interval follows it.
    if (sequence->FirstPending < sequence->Steps.size() || !Reached(sequence->Position, sequence->Duration)) {
        return;
    }
    // Same order as for a tween: take the callback, free the slot, then call, so the callback sees
    // the sequence as inactive.
    Callback completed = std::move(sequence->Completed);
    FreeSequence(entry.Index);
    completed();
}

void TweenEngine::Update(float deltaTime) {
    if (_updating) {
        Log::Error("TweenEngine::Update called from inside a tween callback; ignored");
        return;
    }
    // NaN, infinite and negative frame times count as 0. The update still runs, so tweens with no
    // duration and due callbacks are handled.
    const double dt = deltaTime > 0.0f && std::isfinite(deltaTime) ? static_cast<double>(deltaTime) : 0.0;
    {
        UpdatingScope scope(_updating);
        // Only what existed when the update began; callbacks append to these lists as they run.
        const std::size_t tweenCount = _activeTweens.size();
        const std::size_t sequenceCount = _activeSequences.size();
        for (std::size_t i = 0; i < tweenCount; ++i) {
            AdvanceTween(_activeTweens[i], dt);
        }
        for (std::size_t i = 0; i < sequenceCount; ++i) {
            // A copy, since a callback that creates a sequence can reallocate the list.
            const Entry entry = _activeSequences[i];
            SequenceSlot* sequence = LiveSequence(entry.Index, entry.Generation);
            // Running can be set here when Kill(true), called outside an update, runs a callback
            // that calls Update. Skipping the sequence avoids a nested run.
            if (sequence == nullptr || sequence->Paused || sequence->Running) continue;
            sequence->Position += dt;
            RunSequence(entry);
        }
    }
    if (_listsDirty) DropStaleEntries();
}

// ---- Killing -------------------------------------------------------------------------------------

void TweenEngine::KillTween(Entry entry, bool complete) {
    TweenSlot* tween = LiveTween(entry.Index, entry.Generation);
    if (tween == nullptr) return;
    // The step in the sequence still refers to this slot, so it must not be freed on its own.
    if (tween->Sequence != None) {
        Log::Error("Tween.Kill: this tween belongs to a sequence; kill the sequence instead");
        return;
    }
    Callback completed;
    if (complete) {
        // With the target gone nothing can be completed, so the callback is left to be dropped by
        // FreeTween.
        if (Transform* target = tween->Target.Get()) {
            if (!tween->Started) Capture(*tween, *target);
            WriteEnd(*tween, *target);
            completed = std::move(CompletionOf(entry.Index));
        }
    }
    FreeTween(entry.Index);
    completed();
}

void TweenEngine::KillSequence(Entry entry, bool complete) {
    SequenceSlot* sequence = LiveSequence(entry.Index, entry.Generation);
    if (sequence == nullptr) return;
    // Stops at once: targets stay where they are and neither the remaining callbacks nor the
    // completion run.
    if (!complete) {
        FreeSequence(entry.Index);
        return;
    }
    // Never moves the clock back if a late frame has already taken it past the end.
    sequence->Position = std::max(sequence->Position, sequence->Duration);
    // From inside its own callback: the running loop picks the new position up.
    if (sequence->Running) return;
    // Runs the remaining steps in timeline order within this call, with their callbacks, and then
    // frees the sequence. A delay still being waited out is skipped.
    RunSequence(entry);
}

// Stops what moves the target without running callbacks, and returns the number of standalone
// tweens and whole sequences ended.
int TweenEngine::KillAll(const Transform& target) {
    int killed = 0;
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(_tweenCapacity); ++i) {
        if (_tweenTargets[i] != &target) continue;
        // The address alone could be a new object's where a destroyed target used to be.
        const TweenSlot& tween = TweenAt(i);
        if (tween.Target.Get() != &target) continue;
        if (tween.Sequence == None) {
            FreeTween(i);
        } else {
            // Takes the sequence's other tweens along, including those on other targets. Their
            // entries in _tweenTargets are cleared, so a sequence with three tweens on this target
            // counts once.
            FreeSequence(tween.Sequence);
        }
        ++killed;
    }
    return killed;
}

int TweenEngine::KillAll() {
    int killed = 0;
    // Sequences go first and free their own tweens, so the second loop meets only standalone ones.
    // Two sequences of three tweens plus one standalone tween return 3.
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(_sequenceCapacity); ++i) {
        if (SequenceAt(i).InUse) {
            FreeSequence(i);
            ++killed;
        }
    }
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(_tweenCapacity); ++i) {
        if (TweenAt(i).InUse) {
            FreeTween(i);
            ++killed;
        }
    }
    return killed;
}

// ---- Handles -------------------------------------------------------------------------------------

bool TweenHandle::IsActive() const {
    return _engine != nullptr && _engine->LiveTween(_index, _generation) != nullptr;
}

// A tween waiting out its delay counts as playing. One in a sequence also needs that sequence not
// to be paused.
bool TweenHandle::IsPlaying() const {
    if (_engine == nullptr) return false;
    const auto* tween = _engine->LiveTween(_index, _generation);
    if (tween == nullptr || tween->Paused) return false;
    return tween->Sequence == None || !_engine->SequenceAt(tween->Sequence).Paused;
}

float TweenHandle::Duration() const {
    const auto* tween = _engine != nullptr ? _engine->LiveTween(_index, _generation) : nullptr;
    // The delay is not included.
    return tween != nullptr ? tween->Duration : 0.0f;
}

TweenHandle TweenHandle::SetEase(Ease ease) const {
    if (auto* tween = _engine != nullptr ? _engine->LiveTween(_index, _generation) : nullptr) {
        // Read at each step, so a change halfway makes the target jump to the new curve's value at
        // the same time.
        tween->EaseType = ease;
    }
    return *this;
}

TweenHandle TweenHandle::SetDelay(float seconds) const {
    auto* tween = _engine != nullptr ? _engine->LiveTween(_index, _generation) : nullptr;
    if (tween == nullptr) return *this;
    if (tween->Advanced || tween->Sequence != None) {
        Log::Error("Tween.SetDelay: the tween has already started or is in a sequence; the delay is ignored");
        return *this;
    }
    tween->Delay = CheckedSeconds(seconds, "delay");
    // A delay of 0.5 sets the clock to -0.5, and the tween begins when the clock reaches 0.
    tween->Position = -static_cast<double>(tween->Delay);
    return *this;
}

TweenHandle TweenHandle::From(Core::Vector3 value) const {
    auto* tween = _engine != nullptr ? _engine->LiveTween(_index, _generation) : nullptr;
    if (tween == nullptr) return *this;
    tween->HasFrom = true;
    tween->FromValue = value;
    if (tween->Started) { // already running: go on from the new start
        tween->Start = value;
        tween->StartRotation = Quaternion::Euler(value);
    }
    // Written at once, so the target shows the From value during the delay and not only when the
    // tween starts.
    if (Scene::Transform* target = tween->Target.Get()) WriteValue(*tween, *target, value);
    return *this;
}

TweenHandle TweenHandle::OnComplete(Callback callback) const {
    if (_engine != nullptr && _engine->LiveTween(_index, _generation) != nullptr) {
        // Replaces an earlier callback. On a finished tween the call is ignored, so the callback
        // would never run.
        _engine->CompletionOf(_index) = std::move(callback);
    }
    return *this;
}

TweenHandle TweenHandle::Pause() const {
    if (auto* tween = _engine != nullptr ? _engine->LiveTween(_index, _generation) : nullptr)
        tween->Paused = true;
    return *this;
}

TweenHandle TweenHandle::Play() const {
    if (auto* tween = _engine != nullptr ? _engine->LiveTween(_index, _generation) : nullptr)
        tween->Paused = false;
    return *this;
}

void TweenHandle::Kill(bool complete) const {
    if (_engine != nullptr) _engine->KillTween({_index, _generation}, complete);
}

bool SequenceHandle::IsActive() const {
    return _engine != nullptr && _engine->LiveSequence(_index, _generation) != nullptr;
}

bool SequenceHandle::IsPlaying() const {
    const auto* sequence = _engine != nullptr ? _engine->LiveSequence(_index, _generation) : nullptr;
    return sequence != nullptr && !sequence->Paused;
}

float SequenceHandle::Duration() const {
    const auto* sequence = _engine != nullptr ? _engine->LiveSequence(_index, _generation) : nullptr;
    // Covers delays of the tweens inside it, but not the sequence's own delay.
    return sequence != nullptr ? static_cast<float>(sequence->Duration) : 0.0f;
}

float SequenceHandle::Elapsed() const {
    const auto* sequence = _engine != nullptr ? _engine->LiveSequence(_index, _generation) : nullptr;
    if (sequence == nullptr) return 0.0f;
    // The clock is negative during the delay and may pass the end on a late frame; the clamp
    // reports these as 0 and Duration.
    return static_cast<float>(std::clamp(sequence->Position, 0.0, sequence->Duration));
}

// A refused tween is logged by AddTween and the chain goes on, so the returned handle does not
// tell whether it was added.
SequenceHandle SequenceHandle::Append(TweenHandle tween) const {
    if (_engine != nullptr)
        _engine->AddTween({_index, _generation}, tween, TweenEngine::Placement::End, 0.0f, "Append");
    return *this;
}

SequenceHandle SequenceHandle::Join(TweenHandle tween) const {
    if (_engine != nullptr) {
        _engine->AddTween({_index, _generation}, tween, TweenEngine::Placement::WithLast, 0.0f, "Join");
    }
    return *this;
}

SequenceHandle SequenceHandle::Insert(float atSeconds, TweenHandle tween) const {
    if (_engine != nullptr) {
        _engine->AddTween({_index, _generation}, tween, TweenEngine::Placement::At, atSeconds, "Insert");
    }
    return *this;
}

SequenceHandle SequenceHandle::AppendInterval(float seconds) const {
    if (_engine != nullptr) _engine->AddInterval({_index, _generation}, seconds);
    return *this;
}

SequenceHandle SequenceHandle::AppendCallback(Callback callback) const {
    if (_engine != nullptr) {
        _engine->AddCallback({_index, _generation}, std::move(callback), TweenEngine::Placement::End, 0.0f);
    }
    return *this;
}

SequenceHandle SequenceHandle::InsertCallback(float atSeconds, Callback callback) const {
    if (_engine != nullptr) {
        _engine->AddCallback({_index, _generation}, std::move(callback), TweenEngine::Placement::At,
                             atSeconds);
    }
    return *this;
}

SequenceHandle SequenceHandle::OnComplete(Callback callback) const {
    if (auto* sequence = _engine != nullptr ? _engine->LiveSequence(_index, _generation) : nullptr) {
        // Not subject to the step lock, so it can still be set or replaced while the sequence
        // runs.
        sequence->Completed = std::move(callback);
    }
    return *this;
}

SequenceHandle SequenceHandle::SetDelay(float seconds) const {
    auto* sequence = _engine != nullptr ? _engine->LiveSequence(_index, _generation) : nullptr;
    if (sequence == nullptr || Locked(sequence->Started, "SetDelay")) return *this;
    // Only the clock moves, so step starts are unaffected and calls for steps and delay can come
    // in any order before the first update.
    sequence->Position = -static_cast<double>(CheckedSeconds(seconds, "delay"));
    return *this;
}

SequenceHandle SequenceHandle::Pause() const {
    if (auto* sequence = _engine != nullptr ? _engine->LiveSequence(_index, _generation) : nullptr) {
        // Stops the one clock that its tweens depend on, so they halt too. A sequence paused
        // before its first update is not locked yet and can still take steps.
        sequence->Paused = true;
    }
    return *this;
}

SequenceHandle SequenceHandle::Play() const {
    if (auto* sequence = _engine != nullptr ? _engine->LiveSequence(_index, _generation) : nullptr) {
        sequence->Paused = false;
    }
    return *this;
}

void SequenceHandle::Kill(bool complete) const {
    // The handle may be stale; KillSequence checks it again and then does nothing.
    if (_engine != nullptr) _engine->KillSequence({_index, _generation}, complete);
}

} // namespace Engine::Tween
