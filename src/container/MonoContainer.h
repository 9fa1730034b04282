#pragma once
// Containers that live on scene objects. When the object wakes, the container installs itself
// (binding its own scene object, running its installers, registering its components) and then
// initialises (marked-field injection, initialisables). Lookups that miss continue in the top
// container: for a plain MonoContainer the current SceneContainer, for a SceneContainer the
// AppContainer, for the AppContainer none.

#include <memory>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/ConfigAsset.h"
#include "engine/scene/Ref.h"
#include "src/container/Container.h"
#include "src/container/Installers.h"

namespace Modules::Container {

class MonoContainer : public Engine::Scene::Behaviour, public IContainer {
public:
    std::vector<Engine::Scene::Ref<AMonoInstaller>> _monoInstallers;
    std::vector<Engine::Scene::Ref<Engine::Scene::Behaviour>> _monoComponents; // each an IComponent
    std::vector<Engine::Scene::AssetRef<ASOInstaller>> _soInstallers;
    std::vector<Engine::Scene::AssetRef<Engine::Scene::ConfigAsset>> _soComponents; // each an IComponent
    bool _useCustomTopContainer = false;
    Engine::Scene::Ref<MonoContainer> _topContainer;

    MonoContainer() = default;
    // A copy is a new, not yet installed container with the same lists.
    MonoContainer(const MonoContainer& other);

    std::vector<Engine::Scene::Ref<AMonoInstaller>>& MonoInstallers() { return _monoInstallers; }
    std::vector<Engine::Scene::Ref<Engine::Scene::Behaviour>>& MonoComponents() { return _monoComponents; }
    bool UseCustomTopContainer() const { return _useCustomTopContainer; }
    bool IsInstalled() const { return _installed; }
    // The inner container; null before Install.
    IContainer* Inner() const { return _container.get(); }

    // IContainer, forwarded to the inner container (installing first where needed).
    void Install() override;
    void Init() override;
    void* Component(std::type_index type, const std::string& typeName) override;
    void* TryComponent(std::type_index type) override;
    std::shared_ptr<void> TryShared(std::type_index type) override;
    void BindErased(std::type_index type, std::shared_ptr<void> object, IInjectTarget* target,
                    const Engine::Scene::Object* owner = nullptr) override;
    void Inject(IInjectTarget& target) override;
    void RegisterInitializable(IInitializable* initializable) override;
    void SetTopContainer(IContainer* container) override;

    using IContainer::Component;
    using IContainer::Inject;

    static void Describe(Engine::Scene::TypeDesc<MonoContainer>& d) {
        d.Field("_monoInstallers", &MonoContainer::_monoInstallers)
            .Field("_monoComponents", &MonoContainer::_monoComponents)
            .Field("_soInstallers", &MonoContainer::_soInstallers)
            .Field("_soComponents", &MonoContainer::_soComponents)
            .Field("_useCustomTopContainer", &MonoContainer::_useCustomTopContainer)
            .Field("_topContainer", &MonoContainer::_topContainer);
    }

protected:
    void Awake() override;
    // The containers below stop asking this one.
    void OnDestroy() override;
    virtual void CreateContainer();
    void MakeInner(IContainer* top) { _container = std::make_unique<Modules::Container::Container>(top); }

private:
    IContainer& Inner();

    std::unique_ptr<IContainer> _container;
    bool _installed = false;
};

// The application-wide container in the start scene; it survives every later scene load.
class AppContainer : public MonoContainer {
public:
    // The most recently installed one; null if none was or it has been destroyed.
    static AppContainer* Instance() { return _instance.Get(); }
    void Install() override;

protected:
    void CreateContainer() override;

private:
    static Engine::Scene::Ref<AppContainer> _instance;
};

// A scene's container, below the application container.
class SceneContainer : public MonoContainer {
public:
    static SceneContainer* Instance() { return _instance.Get(); }
    void Install() override;

protected:
    void CreateContainer() override;

private:
    static Engine::Scene::Ref<SceneContainer> _instance;
};

} // namespace Modules::Container
