#pragma once
// GameObject: a named scene object with a Transform and components. Owned by its Runtime: create
// with Runtime::CreateObject or Instantiate, remove with Runtime::Destroy. Hold Ref<GameObject>
// across frames, not raw pointers.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/TypeName.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace Engine::Scene {

template <class T> const ComponentType& ComponentTypeOf();

class GameObject final : public Object {
public:
    static constexpr int LayerCount = 32;

    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject() override;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    bool ActiveSelf() const { return _activeSelf; }
    // Active itself and every parent active (and not a clone under construction).
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    // Runs Awake/OnEnable or OnDisable down the hierarchy as activeInHierarchy changes, parent first,
    // components in order. Deactivating ends the routines of the behaviours it disables.
    void SetActive(bool active);

    // 0..31; other values log an error and are ignored.
    int Layer() const { return _layer; }
    void SetLayer(int layer);
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }

    Transform& GetTransform() { return _transform; }
    const Transform& GetTransform() const { return _transform; }
    Scene GetScene() const;
    Runtime& GetRuntime() const { return *_runtime; }
    // Between Runtime::Destroy and the end-of-frame pass that removes it.
    bool IsDestroyPending() const { return _destroyPending; }

    // Constructs T with args and attaches it; Awake and OnEnable run at once when the object is
    // active in hierarchy. Not for Transform (every object has one already).
    template <class T, class... Args> T& AddComponent(Args&&... args);

    // Queries match by dynamic_cast, so T may be a base class or an interface. Components are
    // checked in order, the Transform first. Components pending destruction are still found.
    template <class T> T* GetComponent() const;
    template <class T> void GetComponents(std::vector<T*>& out) const; // appends
    template <class T> std::vector<T*> GetComponents() const;
    // This object first, then its descendants depth-first in child order; inactive objects are
    // skipped (with their subtrees) unless includeInactive.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // This object first, then its parents up to the root; inactive objects skipped unless asked.
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;

    // Every attached component, the Transform first.
    const std::vector<Component*>& Components() const { return _components; }

    // Adds a component by its runtime type (document loaders); null if the type has no factory.
    Component* AddComponent(const ComponentType& type);

private:
    friend class Behaviour;
    friend class Runtime;
    friend class Transform;
    friend struct Detail::SceneData;

    GameObject(Runtime& runtime, std::string name);
    // Takes ownership and attaches; runs the lifecycle unless the object is under construction.
    Component& Attach(std::unique_ptr<Component> component, const ComponentType& type);

    template <class T>
    static void Collect(const GameObject& object, std::vector<T*>& out, bool includeInactive);

    Runtime* _runtime;
    std::string _name;
    std::string _tag = "Untagged";
    Transform _transform;
    std::vector<Component*> _components; // [0] is &_transform; the others are owned
    Detail::SceneData* _scene = nullptr;
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = false;
    bool _constructing = false; // a clone being built: no lifecycle yet
    bool _destroyPending = false;
    bool _destroying = false; // OnDisable/OnDestroy running or done
    std::uint32_t _destroyQueueIndex = 0;
    std::uint32_t _rootIndex = 0; // its slot in _scene->Roots while a root (checked before use)
};

// ---- Component types ---------------------------------------------------------------------------

template <class T> const ComponentType& ComponentTypeOf() {
    static_assert(std::is_base_of_v<Component, T>, "not a component type");
    static const ComponentType type = [] {
        ComponentType t;
        t.CppName = Core::TypeName<T>();
        t.Info = &typeid(T);
        t.IsBehaviour = std::is_base_of_v<Behaviour, T>;
        t.Fields = StructDescOf<T>();
        if constexpr (std::is_copy_constructible_v<T> && !std::is_abstract_v<T>) {
            t.Copy = [](const Component& original) -> std::unique_ptr<Component> {
                return std::make_unique<T>(static_cast<const T&>(original));
            };
        }
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            t.Add = [](GameObject& target) -> Component* { return &target.AddComponent<T>(); };
        }
        t.Described = [](Component& component) -> void* { return static_cast<T*>(&component); };
        return t;
    }();
    return type;
}

// ---- Templates ---------------------------------------------------------------------------------

template <class T, class... Args> T& GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent<T> needs a Component type");
    static_assert(!std::is_same_v<T, Transform>, "every GameObject already has its Transform");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& result = *component;
    Attach(std::move(component), ComponentTypeOf<T>());
    return result;
}

template <class T> T* GameObject::GetComponent() const {
    for (Component* component : _components) {
        if (auto* match = dynamic_cast<T*>(component)) {
            return match;
        }
    }
    return nullptr;
}

template <class T> void GameObject::GetComponents(std::vector<T*>& out) const {
    for (Component* component : _components) {
        if (auto* match = dynamic_cast<T*>(component)) {
            out.push_back(match);
        }
    }
}

template <class T> std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    GetComponents(out);
    return out;
}

template <class T>
void GameObject::Collect(const GameObject& object, std::vector<T*>& out, bool includeInactive) {
    if (!includeInactive && !object._activeInHierarchy) {
        return;
    }
    object.GetComponents(out);
    for (const Transform* child : object._transform._children) {
        Collect(child->GetGameObject(), out, includeInactive);
    }
}

template <class T> T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !_activeInHierarchy) {
        return nullptr;
    }
    if (T* own = GetComponent<T>()) {
        return own;
    }
    for (const Transform* child : _transform._children) {
        if (T* found = child->GetGameObject().GetComponentInChildren<T>(includeInactive)) {
            return found;
        }
    }
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    Collect(*this, out, includeInactive);
}

template <class T> std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    Collect(*this, out, includeInactive);
    return out;
}

template <class T> T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (const Transform* t = &_transform; t != nullptr; t = t->Parent()) {
        const GameObject& object = t->GetGameObject();
        if (!includeInactive && !object._activeInHierarchy) {
            continue;
        }
        if (T* found = object.GetComponent<T>()) {
            return found;
        }
    }
    return nullptr;
}

template <class T> T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return _gameObject->GetComponentInChildren<T>(includeInactive);
}
template <class T> T* Component::GetComponentInParent(bool includeInactive) const {
    return _gameObject->GetComponentInParent<T>(includeInactive);
}

} // namespace Engine::Scene
