#include "src/container/Container.h"

namespace Modules::Container {

Container::Binding* Container::Find(std::type_index type) {
    // A handful of services per container: a linear scan keeps binding order for free.
    for (Binding& binding : _components)
        if (binding.Type == type) return &binding;
    return nullptr;
}

void Container::Install() {
    if (!_installed)
        for (IInstaller* installer : _installers) installer->Install(*this);
    _installed = true;
}

void Container::Init() {
    if (!_installed) Install();
    if (_initialized) return;
    // Index loop: an injection may not bind, but a throwing lookup must leave us not initialised.
    for (std::size_t i = 0; i < _components.size(); ++i)
        if (_components[i].Target) Inject(*_components[i].Target);
    for (std::size_t i = 0; i < _initializables.size(); ++i) _initializables[i]->Init();
    _initialized = true;
}

void* Container::Component(std::type_index type, const std::string& typeName) {
    if (Binding* binding = Find(type)) return binding->Object.get();
    if (_topContainer) return _topContainer->Component(type, typeName);
    throw InjectorException(typeName + " is not at container");
}

void* Container::TryComponent(std::type_index type) {
    if (Binding* binding = Find(type)) return binding->Object.get();
    return _topContainer ? _topContainer->TryComponent(type) : nullptr;
}

void Container::BindErased(std::type_index type, std::shared_ptr<void> object, IInjectTarget* target) {
    if (Binding* existing = Find(type)) {
        existing->Object = std::move(object);
        existing->Target = target;
        return;
    }
    _components.push_back(Binding{type, std::move(object), target});
}

void Container::Inject(IInjectTarget& target) {
    for (const InjectionField& field : Reflector::Reflect(target))
        field.Set(target, Component(field.Type, field.TypeName));
}

void Container::RegisterInitializable(IInitializable* initializable) { _initializables.push_back(initializable); }

} // namespace Modules::Container
