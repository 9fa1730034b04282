#pragma once
// Base of everything a Runtime owns and a Ref can point at: GameObject and Component.

#include <cstdint>

namespace Engine::Scene {

class Object;
class Runtime;

namespace Detail {
// Shared by an object and the Refs to it. Allocated when the first Ref is made; outlives the object
// while Refs remain, so a Ref reads null after the object is gone instead of dangling.
struct ObjectLife {
    Object* Target = nullptr;
    std::uint32_t Count = 0; // the object itself (while alive) plus every Ref holding this block
};
} // namespace Detail

class Object {
public:
    virtual ~Object();

    // Unique within its Runtime, never reused, increasing in creation order; 0 before the object is
    // attached. Use it to order things deterministically (never order by address).
    std::uint64_t InstanceId() const { return _instanceId; }

protected:
    Object() = default;
    // A copy is a new object: it gets its own identity, never the original's Refs or id.
    Object(const Object&) {}
    Object& operator=(const Object&) { return *this; }

private:
    friend class Runtime;
    friend class RefBase;

    // Makes every Ref to this object read null (the object is gone or going).
    void KillRefs();

    Detail::ObjectLife* _life = nullptr;
    std::uint64_t _instanceId = 0;
    bool _killed = false; // after KillRefs: new Refs to it start empty
};

} // namespace Engine::Scene
