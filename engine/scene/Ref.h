#pragma once
// Safe weak references to scene objects and components.
//
//   Ref<Mover> target = &mover;        // or Ref<GameObject>
//   if (Mover* m = target.Get()) ...   // null once the mover is destroyed
//
// A Ref reads null as soon as its target is destroyed (DestroyImmediate, the end-of-frame pass of
// Destroy, its scene unloading, or the Runtime going away); it never dangles, even when it outlives
// the Runtime. Copying is cheap (a counter on a shared block; single-threaded). Component fields that
// point at other objects use Ref<T> and describe it (see Reflection.h) so clones remap it.

#include <cstddef>
#include <type_traits>

#include "engine/core/StateHash.h"
#include "engine/scene/Object.h"

namespace Engine::Scene {

class RefBase {
public:
    RefBase() = default;
    explicit RefBase(const Object* target) { Acquire(target); }
    RefBase(const RefBase& other) : _life(other._life) { Retain(); }
    RefBase(RefBase&& other) noexcept : _life(other._life) { other._life = nullptr; }
    RefBase& operator=(const RefBase& other);
    RefBase& operator=(RefBase&& other) noexcept;
    ~RefBase() { Release(); }

    // The target, or null when empty or destroyed.
    Object* GetObject() const { return _life != nullptr ? _life->Target : nullptr; }
    bool IsAlive() const { return GetObject() != nullptr; }
    // Points at `target` (null empties it). Typed Refs check the type: see Ref<T>::Set.
    void ResetObject(const Object* target);

private:
    void Acquire(const Object* target);
    void Retain() {
        if (_life != nullptr) {
            ++_life->Count;
        }
    }
    void Release();

    Detail::ObjectLife* _life = nullptr;
};

// T may be incomplete where the Ref is declared (a component holding a Ref to its own type).
template <class T> class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : RefBase(target) {}
    Ref(T& target) : RefBase(&target) {}
    template <class U>
    requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>) Ref(const Ref<U>& other)
        : RefBase(other) {}

    T* Get() const {
        static_assert(std::is_base_of_v<Object, T>, "Ref<T> needs a GameObject or a Component type");
        return static_cast<T*>(GetObject());
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    void Set(T* target) { ResetObject(target); }
    void Reset() { ResetObject(nullptr); }

    // Equal when both read the same target (all dead or empty Refs are equal).
    template <class U> bool operator==(const Ref<U>& other) const { return GetObject() == other.GetObject(); }
    bool operator==(const T* other) const { return Get() == other; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
};

// In a state hash a Ref is its target's instance id (0: empty or gone), never an address.
inline void StateHashOf(Core::StateHasher& hasher, const RefBase& ref) {
    const Object* target = ref.GetObject();
    hasher.Add(target != nullptr ? target->InstanceId() : 0);
}

} // namespace Engine::Scene
