#pragma once
// Installers that live in scenes (behaviours) or in configuration assets.

#include <vector>

#include "engine/scene/AssetRef.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/ConfigAsset.h"
#include "engine/scene/Ref.h"
#include "src/container/IContainer.h"

namespace Modules::Container {

// A scene behaviour that binds services into the container it is listed on.
class AMonoInstaller : public Engine::Scene::Behaviour, public IInstaller {
public:
    void Install(IContainer& container) override = 0;
};

// A configuration asset that binds services into the container it is listed on.
class ASOInstaller : public Engine::Scene::ConfigAsset, public IInstaller {
public:
    void Install(IContainer& container) override = 0;
};

// Raised when a listed object cannot be registered because it is no IComponent.
class NotAComponentError : public InjectorException {
public:
    using InjectorException::InjectorException;
};

namespace Detail {
// IComponent::Register on each listed object in order; an empty entry or one that is no
// IComponent stops with NotAComponentError naming it.
void RegisterListed(const std::vector<Engine::Scene::Ref<Engine::Scene::Behaviour>>& listed, IContainer& container);
void RegisterListed(const std::vector<Engine::Scene::AssetRef<Engine::Scene::ConfigAsset>>& listed,
                    IContainer& container);
} // namespace Detail

// Registers listed behaviours, then listed assets; each must implement IComponent.
class MonoInstaller : public AMonoInstaller {
public:
    std::vector<Engine::Scene::Ref<Engine::Scene::Behaviour>> _behaviours;
    std::vector<Engine::Scene::AssetRef<Engine::Scene::ConfigAsset>> _assets;

    void Install(IContainer& container) override;

    static void Describe(Engine::Scene::TypeDesc<MonoInstaller>& d) {
        d.Field("_behaviours", &MonoInstaller::_behaviours).Field("_assets", &MonoInstaller::_assets);
    }
};

// Registers listed assets; each must implement IComponent.
class SOInstaller : public ASOInstaller {
public:
    std::vector<Engine::Scene::AssetRef<Engine::Scene::ConfigAsset>> _components;

    void Install(IContainer& container) override;

    static void Describe(Engine::Scene::TypeDesc<SOInstaller>& d) { d.Field("_components", &SOInstaller::_components); }
};

} // namespace Modules::Container
