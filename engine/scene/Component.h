#pragma once
// Component: anything attached to a GameObject (its Transform, colliders, renderers, UI, behaviours).

#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"

namespace Engine::Scene {

class Component;
class GameObject;
class Runtime;
class Transform;

// What the Runtime knows of a component type. One per C++ type (ComponentTypeOf<T>(), built on
// first use); a TypeRegistry adds names for documents.
struct ComponentType {
    std::string CppName; // "Modules::Quorvel::Mover"
    const std::type_info* Info = nullptr;
    bool IsBehaviour = false;
    // From T::Describe; null when the type describes no fields.
    const StructDesc* Fields = nullptr;
    // A copy for clones (T's copy constructor); null when T cannot be copied.
    std::unique_ptr<Component> (*Copy)(const Component& original) = nullptr;
    // Adds a default-constructed T to an object, running its lifecycle; null without a default
    // constructor.
    Component* (*Add)(GameObject& target) = nullptr;
    // Address of the T inside a component of this type, as the field accessors expect it.
    void* (*Described)(Component& component) = nullptr;
};

// Constructors run before the component is attached: GetGameObject() and the rest are usable from
// Awake on (and in plain components, after AddComponent returns).
class Component : public Object {
public:
    ~Component() override = default;

    GameObject& GetGameObject() const { return *_gameObject; }
    Transform& GetTransform() const;
    Runtime& GetRuntime() const;
    // Its object's name.
    const std::string& Name() const;
    const ComponentType& Type() const { return *_type; }
    // Between Destroy (deferred) and the end-of-frame pass that removes it or its object.
    bool IsDestroyPending() const;

    // Same as the GameObject queries, starting from this component's object.
    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;

protected:
    Component() = default;
    // A copy is unattached; GameObject::AddComponent or a clone attaches it.
    Component(const Component& other) : Object(other) {}
    Component& operator=(const Component&) { return *this; }

private:
    friend class Behaviour;
    friend class GameObject;
    friend class Runtime;
    friend class Transform;

    GameObject* _gameObject = nullptr;
    const ComponentType* _type = nullptr;
    bool _destroyPending = false;
    bool _destroying = false; // OnDisable/OnDestroy running or done
    bool _dead = false;       // detached, Refs null; memory waits for a safe point
    std::uint32_t _destroyQueueIndex = 0;
};

} // namespace Engine::Scene
