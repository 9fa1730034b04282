#pragma once
// Engine services by type, one per Runtime: how a component finds the collision world, the event
// system or the main camera without globals.
//
//   runtime.Services().Set<PhysicsWorld>(&physics);     // whoever owns the service
//   if (auto* physics = runtime.Services().Get<PhysicsWorld>()) ...
//
// Not owned: the owner removes its entry (Set<T>(nullptr)) before it goes away.
//
// A type is known by the address of a variable of its own (ServiceKey<T>), one per type in the
// program: a lookup compares pointers along a short vector, never type names (type_info equality
// falls back to comparing mangled names when two records of one type differ).

#include <cassert>
#include <type_traits>
#include <utility>
#include <vector>

namespace Engine::Scene {

namespace Detail {
template <class T> struct ServiceKey {
    static constexpr char Id = 0;
};
} // namespace Detail

class ServiceRegistry {
public:
    template <class T> void Set(T* service) {
        const void* key = &Detail::ServiceKey<std::remove_cv_t<T>>::Id;
        for (auto& entry : _entries)
            if (entry.first == key) {
                entry.second = service;
                return;
            }
        _entries.emplace_back(key, service);
    }
    // The service registered under exactly T, or null.
    template <class T> T* Get() const {
        const void* key = &Detail::ServiceKey<std::remove_cv_t<T>>::Id;
        for (const auto& entry : _entries)
            if (entry.first == key) return static_cast<T*>(entry.second);
        return nullptr;
    }

private:
    std::vector<std::pair<const void*, void*>> _entries;
};

} // namespace Engine::Scene
