#pragma once

#include <memory>
#include <string>
#include <typeindex>

#include "engine/core/TypeName.h"
#include "src/container/Inject.h"
#include "src/container/Interfaces.h"
#include "src/container/InjectorException.h"

namespace Modules::Container {

// A type-keyed store of services with a chain of parents. Bindings are shared pointers: a binding
// made from a reference (a scene object, a behaviour) does not own it.
class IContainer {
public:
    virtual ~IContainer() = default;

    virtual void Install() = 0;
    virtual void Init() = 0;

    // The object bound under `type` here or up the chain; raises InjectorException on a miss.
    virtual void* Component(std::type_index type, const std::string& typeName) = 0;
    // Like Component, but a miss at the end of the chain yields nullptr.
    virtual void* TryComponent(std::type_index type) = 0;
    virtual void BindErased(std::type_index type, std::shared_ptr<void> object, IInjectTarget* target) = 0;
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
    // Binds under the key T (not the object's runtime type), replacing an earlier binding of T.
    template <class T> void Bind(std::shared_ptr<T> component) {
        T* raw = component.get();
        BindErased(std::type_index(typeid(T)), std::static_pointer_cast<void>(std::move(component)),
                   AsTarget(raw));
    }
    // Binds an object the container does not own (it must outlive its binding).
    template <class T> void Bind(T& component) {
        BindErased(std::type_index(typeid(T)), std::shared_ptr<void>(&component, [](void*) {}),
                   AsTarget(&component));
    }
    // Fills the fields that T itself declares.
    template <class T> void Inject(T& target);

private:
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
