/*
 * Registers objects listed in scenes or assets into a container. Both installers go through
 * RegisterListed, which resolves each entry and passes it to the Register template, and from there
 * the object's own IComponent::Register takes over. A bad entry stops the list with an exception,
 * and the registrations made before it are not undone.
 */
#include "src/container/Installers.h"

#include "engine/core/TypeName.h"

namespace Modules::Container {
namespace {

template <class T> void Register(T* listed, IContainer& container) {
    if (listed == nullptr) throw NotAComponentError("an empty entry is not an IComponent");
    // The static type does not derive from IComponent, so only a cast on the runtime type can
    // tell.
    auto* component = dynamic_cast<IComponent*>(listed);
    if (component == nullptr) throw NotAComponentError(Engine::Core::DemangledName(typeid(*listed)) + " is not an IComponent");
    component->Register(container);
}

} // namespace

void Detail::RegisterListed(const std::vector<Engine::Scene::Ref<Engine::Scene::Behaviour>>& listed,
                            IContainer& container) {
    for (const auto& entry : listed) Register(entry.Get(), container);
}

void Detail::RegisterListed(const std::vector<Engine::Scene::AssetRef<Engine::Scene::ConfigAsset>>& listed,
                            IContainer& container) {
    for (const auto& entry : listed) Register(entry.Instance(), container);
}

void MonoInstaller::Install(IContainer& container) {
    Detail::RegisterListed(_behaviours, container);
    Detail::RegisterListed(_assets, container);
}

void SOInstaller::Install(IContainer& container) { Detail::RegisterListed(_components, container); }

} // namespace Modules::Container
