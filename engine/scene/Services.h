#pragma once
// Engine services by type, one per Runtime: how a component finds the collision world, the event
// system or the main camera without globals.
//
//   runtime.Services().Set<PhysicsWorld>(&physics);     // whoever owns the service
//   if (auto* physics = runtime.Services().Get<PhysicsWorld>()) ...
//
// Not owned: the owner removes its entry (Set<T>(nullptr)) before it goes away.

#include <cassert>
#include <typeindex>
#include <utility>
#include <vector>

namespace Engine::Scene {

class ServiceRegistry {
public:
    template <class T> void Set(T* service) {
        const std::type_index type(typeid(T));
        for (auto& entry : _entries)
            if (entry.first == type) {
                entry.second = service;
                return;
            }
        _entries.emplace_back(type, service);
    }
    // The service registered under exactly T, or null.
    template <class T> T* Get() const {
        const std::type_index type(typeid(T));
        for (const auto& entry : _entries)
            if (entry.first == type) return static_cast<T*>(entry.second);
        return nullptr;
    }

private:
    std::vector<std::pair<std::type_index, void*>> _entries;
};

} // namespace Engine::Scene
