#pragma once

#include <memory>
#include <string>
#include <typeindex>

#include "engine/core/TypeName.h"
#include "engine/scene/Object.h"
#include "src/container/Inject.h"
#include "src/container/Interfaces.h"
#include "src/container/InjectorException.h"

namespace Modules::Container {

// A type-keyed store of services with a chain of parents. Bindings are shared pointers: a binding
// made from a reference (a scene object, a behaviour) does not own it, and one made from a scene
// object or component reads as missing once that object is destroyed. A container that is gone
// (deleted, or its scene object destroyed) ends the chain for the containers below it: lookups
// there answer "not found" instead of reaching freed memory.
class IContainer {
public:
    IContainer() = default;
    // A copy is another container: it has its own life.
    IContainer(const IContainer&) {}
    IContainer& operator=(const IContainer&) { return *this; }
    virtual ~IContainer() = default;

    // Expires when this container goes; containers below it test it before every lookup upward.
    std::weak_ptr<const void> LifeToken() const { return _life; }

    virtual void Install() = 0;
    virtual void Init() = 0;

    // The object bound under `type` here or up the chain; raises InjectorException on a miss.
    virtual void* Component(std::type_index type, const std::string& typeName) = 0;
    // Like Component, but a miss at the end of the chain yields nullptr.
    virtual void* TryComponent(std::type_index type) = 0;
    // Like TryComponent, sharing the binding's ownership: a service the container owns stays alive
    // for the holder even if the container goes first. (A binding made from a reference shares
    // nothing: it is the referenced object's to keep.)
    virtual std::shared_ptr<void> TryShared(std::type_index type) = 0;
    // `owner`: the scene object or component the binding points into, or null when the binding
    // owns its object or is not a scene part.
    virtual void BindErased(std::type_index type, std::shared_ptr<void> object, IInjectTarget* target,
                            const Engine::Scene::Object* owner = nullptr) = 0;
    // Fills the marked fields of the runtime type of `target`.
    virtual void Inject(IInjectTarget& target) = 0;
    virtual void RegisterInitializable(IInitializable* initializable) = 0;
    virtual void SetTopContainer(IContainer* container) = 0;

    template <class T> T& Component() {
        return *static_cast<T*>(Component(std::type_index(typeid(T)), Engine::Core::TypeName<T>()));
    }
    template <class T> bool SafeGetComponent(T*& component) {
        component = static_cast<T*>(TryComponent(std::type_index(typeid(T))));
        return component != nullptr;
    }
    template <class T> std::shared_ptr<T> SafeGetShared() {
        return std::static_pointer_cast<T>(TryShared(std::type_index(typeid(T))));
    }
    // Binds under the key T (not the object's runtime type), replacing an earlier binding of T.
    template <class T> void Bind(std::shared_ptr<T> component) {
        T* raw = component.get();
        BindErased(std::type_index(typeid(T)), std::static_pointer_cast<void>(std::move(component)),
                   AsTarget(raw));
    }
    // Binds an object the container does not own (it must outlive its binding).
    template <class T> void Bind(T& component) {
        const Engine::Scene::Object* owner = nullptr;
        if constexpr (std::is_base_of_v<Engine::Scene::Object, T>) owner = &component;
        BindErased(std::type_index(typeid(T)), std::shared_ptr<void>(&component, [](void*) {}),
                   AsTarget(&component), owner);
    }
    // Fills the fields that T itself declares.
    template <class T> void Inject(T& target);

protected:
    // This container is gone for those below it (its scene object was destroyed).
    void EndLife() { _life.reset(); }

private:
    std::shared_ptr<const void> _life = std::make_shared<const int>(0);

    template <class T> static IInjectTarget* AsTarget(T* object) {
        if constexpr (std::is_base_of_v<IInjectTarget, T>) return object;
        else if constexpr (std::is_polymorphic_v<T>) return dynamic_cast<IInjectTarget*>(object);
        else return nullptr;
    }
};

} // namespace Modules::Container

#include "src/container/Reflector.h"

namespace Modules::Container {

template <class T> void IContainer::Inject(T& target) {
    for (const InjectionField& field : Reflector::Reflect<T>(target))
        field.Set(target, Component(field.Type, field.TypeName));
}

} // namespace Modules::Container
