#pragma once
// Entity: a small value handle (id, generation, world) to an entity of a World.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Engine::Ecs {

class World;

// A handle, copied freely. The world recycles ids; the generation tells a recycled id from the entity
// a handle was made for, so a stale handle reads not alive and can never reach the new entity's data.
// The handle names its world by a registry slot and that world's serial (never reused), not by its
// address: once the world is gone (destroyed or deleted) the handle reads not alive and GetWorld()
// reads null, even if a new world now lives at the same address or in the same slot.
//
// Lifetime: NewEntity() gives an alive entity with no component. It stays alive until it is destroyed,
// or until it has had components and the last of them is removed (Del, or a one-frame step).
//
// Component access, for any component type T (a default-constructible, assignable struct):
//   Get<T>()  returns T& for writing; GET-OR-ADD: when the entity lacks T, a value-initialised T{} is
//             added first. Code that only asks must use Has<T>(): a stray Get creates a record and keeps
//             the entity alive. The reference stays valid until T is removed from this entity or the
//             entity is destroyed, whatever happens to other entities.
//   Has<T>()  true when the entity carries T.
//   Del<T>()  removes T (no-op when missing); runs T::AutoReset if T declares it. Removing the last
//             component destroys the entity.
//   Destroy() removes every component (running their AutoReset hooks) and frees the id.
//
// @warning Get/Has/Del/Destroy on a null or dead handle are programmer errors: debug builds assert with
// a message. Release builds stay harmless: Get returns a scratch record that belongs to no entity, Has
// returns false, Del and Destroy do nothing. Test IsAlive() first where an entity may have gone.
//
// The template members are defined in engine/ecs/World.h (included at the end of this file).
class Entity {
public:
    constexpr Entity() = default;
    static constexpr Entity Null() { return Entity{}; }

    bool IsNull() const { return _worldSerial == 0; }
    bool IsAlive() const;

    template <class T> T& Get() const;
    template <class T> bool Has() const;
    template <class T> void Del() const;
    void Destroy() const;

    // Demangled type names of the entity's components in pool order; empty when dead or null.
    std::vector<std::string> ComponentNames() const;
    // "Entity 12:3 [Position, Velocity]", "Entity 12:3 (dead)" or "Entity null", for error messages.
    std::string Describe() const;

    std::int32_t Id() const { return _id; }
    std::uint32_t Generation() const { return _generation; }
    // The world the entity was made in, or null for a null handle and once that world is gone.
    World* GetWorld() const;
    // The serial of the world the entity was made in (0 for a null handle); never reused.
    std::uint32_t WorldSerial() const { return _worldSerial; }

    friend bool operator==(const Entity&, const Entity&) = default;

private:
    friend class World;
    friend class FilterBase;
    Entity(std::int32_t id, std::uint32_t generation, const World* world);

    std::int32_t _id = 0;
    std::uint32_t _generation = 0; // 0 is never alive
    std::uint32_t _worldSlot = 0;
    std::uint32_t _worldSerial = 0; // 0: the null handle
};

} // namespace Engine::Ecs

template <> struct std::hash<Engine::Ecs::Entity> {
    std::size_t operator()(const Engine::Ecs::Entity& e) const noexcept {
        const auto key =
            (static_cast<std::uint64_t>(e.Generation()) << 32) | static_cast<std::uint32_t>(e.Id());
        return std::hash<std::uint64_t>{}(key) ^ (std::hash<std::uint32_t>{}(e.WorldSerial()) << 1);
    }
};

#include "engine/ecs/World.h" // defines Entity's template members
