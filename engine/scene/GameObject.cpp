/*
 * Stores the state of objects, components and behaviours and leaves the consequences to the
 * Runtime. Setters for activity and enabling write their flag first, then have the Runtime bring
 * the hierarchy or the behaviour in line, unless the object is being built or torn down. Routine
 * and invoke calls pass from a Behaviour to its Runtime, with per-behaviour counts that let
 * cancels and queries finish early. A Scene is only a runtime pointer and a handle, looked up
 * again on each query, so it reads as empty once its data cannot be found.
 */
#include "engine/scene/GameObject.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Runtime.h"

namespace Engine::Scene {

// ---- GameObject ----

GameObject::GameObject(Runtime& runtime, std::string name)
    : _runtime(&runtime), _name(std::move(name)), _transform(*this) {
    // The Transform is a member and never passes through Attach, so its type is set here and it
    // takes slot 0 before any other component can.
    _transform._type = &ComponentTypeOf<Transform>();
    _components.push_back(&_transform);
}

GameObject::~GameObject() {
    // Slot 0 points at the _transform member, which is destroyed with the object; deleting it here
    // would free memory that was never allocated on its own.
    for (std::size_t i = 1; i < _components.size(); ++i) {
        delete _components[i];
    }
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) {
        return;
    }
    _activeSelf = active;
    if (_destroying) {
        return;
    }
    // A clone under construction stays inactive whatever its flag says. Setting active to true
    // below an inactive parent gives false here, which matches the current state, so the Runtime
    // is not called.
    const bool inHierarchy = active && !_constructing && Runtime::ParentActive(*this);
    if (inHierarchy != _activeInHierarchy) {
        _runtime->HierarchyActivityChanged(*this);
    }
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer >= LayerCount) {
        Core::Log::Error("Layer " + std::to_string(layer) + " is outside 0..31; layer left at " +
                             std::to_string(_layer),
                         _name);
        return;
    }
    _layer = layer;
}

Scene GameObject::GetScene() const {
    return Scene(_runtime, _scene != nullptr ? _scene->Handle : 0);
}

Component& GameObject::Attach(std::unique_ptr<Component> owned, const ComponentType& type) {
    // From here the raw pointer in _components is the owner, released by the destructor. The back
    // pointer and type are set before registration because GetRuntime, Name and GetTransform all
    // go through _gameObject.
    Component& component = *owned.release();
    component._gameObject = this;
    component._type = &type;
    _components.push_back(&component);
    _runtime->RegisterComponent(component);
    if (auto* behaviour = dynamic_cast<Behaviour*>(&component);
        behaviour != nullptr && !_constructing && !_destroying) {
        Runtime::CallbackScope scope(*_runtime);
        _runtime->Reconcile(*behaviour);
    }
    return component;
}

Component* GameObject::AddComponent(const ComponentType& type) {
    // Add is filled in only for concrete, default-constructible types. It calls the AddComponent
    // template, so both ways of adding end in Attach.
    if (type.Add == nullptr) {
        Core::Log::Error(type.CppName + " cannot be added by type (no default constructor)", _name);
        return nullptr;
    }
    return type.Add(*this);
}

// ---- Component ----

Transform& Component::GetTransform() const {
    return _gameObject->GetTransform();
}
Runtime& Component::GetRuntime() const {
    return _gameObject->GetRuntime();
}
const std::string& Component::Name() const {
    return _gameObject->Name();
}
bool Component::IsDestroyPending() const {
    return _destroyPending || _gameObject->IsDestroyPending();
}

// ---- Behaviour ----

void Behaviour::SetEnabled(bool enabled) {
    if (_enabled == enabled) {
        return;
    }
    _enabled = enabled;
    GameObject& object = GetGameObject();
    // In these states only the flag changes; no lifecycle work is started for a behaviour that is
    // not ready or is already going away.
    if (!object._constructing && !object._destroying && !_destroying && !_dead) {
        Runtime::CallbackScope scope(GetRuntime());
        GetRuntime().Reconcile(*this);
    }
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    const GameObject& object = GetGameObject();
    // Depends on the object being active in the hierarchy; _enabled is not tested here. A refused
    // start logs an error and returns a default handle.
    if (_dead || _destroying || object._destroying || !object._activeInHierarchy) {
        Core::Log::Error("Routine not started: the object \"" + object.Name() + "\" is not active",
                         object.Name());
        return {};
    }
    Runtime::CallbackScope scope(GetRuntime());
    return GetRuntime()._routines.Start(*this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineHandle handle) {
    if (_routineCount != 0) {
        GetRuntime()._routines.Stop(handle);
    }
}

void Behaviour::StopAllRoutines() {
    if (_routineCount != 0) {
        GetRuntime()._routines.StopAll(*this);
    }
}

bool Behaviour::IsRoutineRunning(RoutineHandle handle) const {
    return _routineCount != 0 && GetRuntime()._routines.IsRunning(handle);
}

InvokeHandle Behaviour::Invoke(std::function<void()> action, float delaySeconds) {
    return GetRuntime().ScheduleInvoke(*this, std::move(action), delaySeconds);
}

void Behaviour::CancelInvoke() {
    if (_invokeCount != 0) {
        GetRuntime().CancelInvokes(*this);
    }
}

void Behaviour::CancelInvoke(InvokeHandle handle) {
    if (_invokeCount != 0) {
        GetRuntime().CancelInvoke(handle, *this);
    }
}

// ---- Scene ----

const Detail::SceneData* Scene::Data() const {
    return _runtime != nullptr ? _runtime->FindSceneData(_handle) : nullptr;
}

bool Scene::IsLoaded() const {
    return Data() != nullptr;
}

const std::string& Scene::Name() const {
    // Static, so the returned reference stays valid when there is no scene data to refer to.
    static const std::string empty;
    const Detail::SceneData* data = Data();
    return data != nullptr ? data->Name : empty;
}

const std::vector<GameObject*>& Scene::RootGameObjects() const {
    static const std::vector<GameObject*> empty;
    Detail::SceneData* data = _runtime != nullptr ? _runtime->FindSceneData(_handle) : nullptr;
    if (data == nullptr) {
        return empty;
    }
    // The caller gets a reference to the scene's own list, not a snapshot, so later changes to the
    // roots show through it.
    data->Compact();
    return data->Roots;
}

bool Scene::IsPersistent() const {
    const Detail::SceneData* data = Data();
    return data != nullptr && data->Persistent;
}

} // namespace Engine::Scene
