/*
 * Stores services by type and resolves lookups, first among its own bindings and then up the chain
 * of top containers. Install runs the installers, which add bindings through BindErased. Init
 * installs first if needed, fills the marked fields of the bound targets and then runs the
 * initialisables. Each of the two sets its flag only at its end, so a step that threw starts over
 * on the next call.
 */
#include "src/container/Container.h"

namespace Modules::Container {

// A guarded binding whose owner is gone counts as a miss, so lookups go on to the top container,
// though the entry keeps its place in the list.
Container::Binding* Container::Find(std::type_index type) {
    // A handful of services per container: a linear scan keeps binding order for free.
    for (Binding& binding : _components)
        if (binding.Type == type) return binding.Guarded && !binding.Owner.IsAlive() ? nullptr : &binding;
    return nullptr;
}

void Container::SetTopContainer(IContainer* container) {
    _topContainer = container;
    // The token lets TopContainer notice a destroyed top without touching the raw pointer.
    _topLife = container != nullptr ? container->LifeToken() : std::weak_ptr<const void>{};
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
        if (_components[i].Target && !(_components[i].Guarded && !_components[i].Owner.IsAlive()))
            Inject(*_components[i].Target);
    // All injections are done by now, so an Init may use the marked fields of bound targets. An
    // initialisable registered during this loop still runs in the same pass.
    for (std::size_t i = 0; i < _initializables.size(); ++i) _initializables[i]->Init();
    _initialized = true;
}

void* Container::Component(std::type_index type, const std::string& typeName) {
    if (Binding* binding = Find(type)) return binding->Object.get();
    if (IContainer* top = TopContainer()) return top->Component(type, typeName);
    throw InjectorException(typeName + " is not at container");
}

void* Container::TryComponent(std::type_index type) {
    if (Binding* binding = Find(type)) return binding->Object.get();
    IContainer* top = TopContainer();
    return top != nullptr ? top->TryComponent(type) : nullptr;
}

std::shared_ptr<void> Container::TryShared(std::type_index type) {
    if (Binding* binding = Find(type)) return binding->Object;
    IContainer* top = TopContainer();
    return top != nullptr ? top->TryShared(type) : nullptr;
}

void Container::BindErased(std::type_index type, std::shared_ptr<void> object, IInjectTarget* target,
                           const Engine::Scene::Object* owner) {
    // Find is not used here because it hides entries with a dead owner, and a second entry of the
    // same type would then end up behind the dead one. Replacing in place also keeps the type's
    // turn in the injection order.
    Binding* existing = nullptr;
    for (Binding& binding : _components)
        if (binding.Type == type) existing = &binding;
    if (existing == nullptr) existing = &_components.emplace_back(Binding{type, nullptr, nullptr, {}, false});
    existing->Object = std::move(object);
    existing->Target = target;
    existing->Owner.ResetObject(owner);
    existing->Guarded = owner != nullptr;
}

// A miss throws midway: if the second of three fields has no binding, the first is already set and
// the third is untouched.
void Container::Inject(IInjectTarget& target) {
    for (const InjectionField& field : Reflector::Reflect(target))
        field.Set(target, Component(field.Type, field.TypeName));
}

void Container::RegisterInitializable(IInitializable* initializable) { _initializables.push_back(initializable); }

} // namespace Modules::Container
