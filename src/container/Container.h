#pragma once

#include <vector>

#include "engine/scene/Ref.h"
#include "src/container/IContainer.h"

namespace Modules::Container {

// The plain container: bindings in binding order, installers, initialisables and a top container
// where lookups continue on a miss.
class Container : public IContainer {
public:
    Container() = default;
    explicit Container(std::vector<IInstaller*> installers) : _installers(std::move(installers)) {}
    explicit Container(IContainer* topContainer) { SetTopContainer(topContainer); }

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

    bool IsInstalled() const { return _installed; }
    bool IsInitialized() const { return _initialized; }
    // Null when none was set or it is gone.
    IContainer* TopContainer() const { return _topLife.expired() ? nullptr : _topContainer; }
    std::size_t BindingCount() const { return _components.size(); }

private:
    struct Binding {
        std::type_index Type;
        std::shared_ptr<void> Object;
        IInjectTarget* Target;
        Engine::Scene::RefBase Owner; // set for scene parts: the binding ends with them
        bool Guarded = false;
    };
    Binding* Find(std::type_index type);

    std::vector<Binding> _components; // binding order matters to Init
    std::vector<IInstaller*> _installers;
    std::vector<IInitializable*> _initializables;
    bool _installed = false;
    bool _initialized = false;
    IContainer* _topContainer = nullptr;
    std::weak_ptr<const void> _topLife; // expired: the top is gone, the chain ends here
};

} // namespace Modules::Container
