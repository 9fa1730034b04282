/*
 * Makes a scene object act as a container by wrapping an inner Container, to which lookups and
 * bindings are forwarded. Awake drives the sequence: Init calls Install if needed, and the inner
 * Init then injects and initialises. The inner container is made on first use, with a top
 * container chosen by the class's CreateContainer. AppContainer and SceneContainer publish
 * themselves in static references, which the containers below read at that moment.
 */
#include "src/container/MonoContainer.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"

namespace Modules::Container {

Engine::Scene::Ref<AppContainer> AppContainer::_instance;
Engine::Scene::Ref<SceneContainer> SceneContainer::_instance;

MonoContainer::MonoContainer(const MonoContainer& other)
    : Behaviour(other), IContainer(other), _monoInstallers(other._monoInstallers),
      _monoComponents(other._monoComponents), _soInstallers(other._soInstallers),
      _soComponents(other._soComponents), _useCustomTopContainer(other._useCustomTopContainer),
      _topContainer(other._topContainer) {}

void MonoContainer::Awake() {
    // A container that cannot install (a missing service, a listed object that is no IComponent)
    // is a scene set-up error: say which and leave the container as far as it got.
    try {
        // NotAComponentError derives from InjectorException and is caught here too; exceptions of
        // other types pass through.
        Init();
    } catch (const InjectorException& error) {
        Engine::Core::Log::Error(std::string("Container on \"") + GetGameObject().Name() + "\": " + error.what());
    }
}

void MonoContainer::Init() {
    if (!_installed) Install();
    Inner().Init();
}

void MonoContainer::Install() {
    if (_installed) return;
    if (!_container) CreateContainer(); // may exist already if something was bound before Install
    // Bound before the installers run, so they can already look up the scene object.
    _container->Bind(GetGameObject());
    for (const auto& installer : _monoInstallers) {
        if (!installer) throw NotAComponentError("an empty entry is not an installer");
        // Installers get this outer container, not the inner one, so a life token taken from it
        // ends with the scene object.
        installer->Install(*this);
    }
    for (const auto& installer : _soInstallers) {
        if (!installer) throw NotAComponentError("an empty entry is not an installer");
        installer.Instance()->Install(*this);
    }
    Detail::RegisterListed(_monoComponents, *this);
    Detail::RegisterListed(_soComponents, *this);
    // The inner container was made without installers, so this only marks it as installed.
    _container->Install();
    // Set last: after a throw the container still counts as not installed, and another Install
    // goes through the lists from the start.
    _installed = true;
}

// The top is read once, here. With the custom flag set and an empty reference the chain ends at
// this container, and the same happens if no SceneContainer has been installed yet.
void MonoContainer::CreateContainer() {
    MakeInner(_useCustomTopContainer ? static_cast<IContainer*>(_topContainer.Get()) : SceneContainer::Instance());
}

IContainer& MonoContainer::Inner() {
    if (!_container) CreateContainer(); // a binding before Install still has somewhere to go
    return *_container;
}

void* MonoContainer::Component(std::type_index type, const std::string& typeName) {
    return Inner().Component(type, typeName);
}
void* MonoContainer::TryComponent(std::type_index type) { return Inner().TryComponent(type); }
std::shared_ptr<void> MonoContainer::TryShared(std::type_index type) { return Inner().TryShared(type); }
void MonoContainer::BindErased(std::type_index type, std::shared_ptr<void> object, IInjectTarget* target,
                               const Engine::Scene::Object* owner) {
    Inner().BindErased(type, std::move(object), target, owner);
}

void MonoContainer::OnDestroy() {
    // Containers below hold the outer container's token, so ending it cuts them off while the
    // inner bindings stay as they are.
    EndLife();
}
void MonoContainer::Inject(IInjectTarget& target) { Inner().Inject(target); }
void MonoContainer::RegisterInitializable(IInitializable* initializable) { Inner().RegisterInitializable(initializable); }
void MonoContainer::SetTopContainer(IContainer* container) { Inner().SetTopContainer(container); }

void AppContainer::Install() {
    if (IsInstalled()) return;
    // Published before the base Install, so code run by the installers already finds this
    // instance. The check above keeps a repeated call on an older container from taking the place
    // back.
    _instance = this;
    GetRuntime().DontDestroyOnLoad(GetGameObject());
    MonoContainer::Install();
}

// The custom flag is not consulted: a reference that is set is used, otherwise the chain ends
// here.
void AppContainer::CreateContainer() { MakeInner(_topContainer.Get()); }

void SceneContainer::Install() {
    if (IsInstalled()) return;
    _instance = this;
    MonoContainer::Install();
}

void SceneContainer::CreateContainer() {
    MakeInner(_useCustomTopContainer ? static_cast<IContainer*>(_topContainer.Get()) : AppContainer::Instance());
}

} // namespace Modules::Container
