/*
 * Owns the scenes and their objects, calls the behaviours' callbacks and runs the frame. A change
 * of activity first sets the flags of a whole tree, then makes the callbacks that follow from
 * them. Destruction makes its callbacks, unlinks the victims and parks them in graveyards, which
 * are emptied when the outermost CallbackScope closes, so running loops keep valid pointers. Lists
 * that may be walked during callbacks get null holes instead of erasures and are compacted later.
 * Tick fixes the order of it all and leaves queued destroys to the end of the frame.
 */
#include "engine/scene/Runtime.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include "engine/core/Log.h"

namespace Engine::Scene {

namespace {

// The values index _phaseLists and each behaviour's _phaseIndex, so they must stay 0 to 2 to match
// the loops over three phases.
enum Phase { FixedPhase = 0, UpdatePhase = 1, LatePhase = 2 };

// Lists an object before its descendants and siblings in their order; DestroyImmediate makes its
// callbacks in this order.
void CollectTree(GameObject& object, std::vector<GameObject*>& out) {
    out.push_back(&object);
    for (Transform* child : object.GetTransform().Children()) {
        CollectTree(child->GetGameObject(), out);
    }
}

using CloneMap = std::vector<std::pair<const Object*, Object*>>;

// Binary search, so the map must already be sorted by original address, which InstantiateTree does
// after CloneTree. Returns null for an object that is not part of the cloned tree.
Object* Lookup(const CloneMap& map, const Object* original) {
    auto it = std::lower_bound(map.begin(), map.end(), original,
                               [](const auto& entry, const Object* key) { return entry.first < key; });
    return it != map.end() && it->first == original ? it->second : nullptr;
}

} // namespace

// Nested scopes only count down. The memory of destroyed objects is released when the outermost
// one closes, and until then pointers held further up the call stack can still be tested for
// _destroying or _dead.
Runtime::CallbackScope::~CallbackScope() {
    if (--_runtime._callbackDepth == 0) {
        _runtime.FlushGraveyard();
    }
}

// ---- Construction ----

Runtime::Runtime() {
    _templates.Name = "Templates";
    // ParentActive reports false for roots of a dormant scene, so objects kept here are inactive
    // and get no Awake.
    _templates.Dormant = true;
    auto main = std::make_unique<Detail::SceneData>();
    main->Handle = ++_lastSceneHandle;
    main->Name = "Main";
    _activeScene = main->Handle;
    _scenes.push_back(std::move(main));
}

Runtime::~Runtime() {
    {
        // Closes before the routines are stopped below, so the destroyed objects are deleted while
        // the scheduler and the invoke slots still exist.
        CallbackScope scope(*this);
        // OnDestroy may create objects; keep going until every scene is empty (bounded, to be safe).
        for (int pass = 0; pass < 8; ++pass) {
            bool any = false;
            for (std::size_t i = 0; i < _scenes.size(); ++i) {
                // The call stands left of ||, so a scene is still emptied when an earlier one has
                // already set the flag.
                any = DestroyRoots(*_scenes[i]) || any;
            }
            if (_persistent) {
                any = DestroyRoots(*_persistent) || any;
            }
            any = DestroyRoots(_templates) || any;
            if (!any) {
                break;
            }
        }
    }
    _routines.StopEverything();
    _invokes.clear();
}

// ---- Scenes ----

Detail::SceneData* Runtime::FindSceneData(int handle) const {
    // Handle 0 stands for no scene. The templates scene is not searched, so a scene handle cannot
    // lead to it.
    if (handle == 0) {
        return nullptr;
    }
    for (const auto& scene : _scenes) {
        if (scene->Handle == handle) {
            return scene.get();
        }
    }
    if (_persistent && _persistent->Handle == handle) {
        return _persistent.get();
    }
    return nullptr;
}

// Created on first use. It is kept apart from _scenes, so it is not counted or listed as a loaded
// scene, and UnloadScene refuses it.
Detail::SceneData& Runtime::PersistentSceneData() {
    if (!_persistent) {
        _persistent = std::make_unique<Detail::SceneData>();
        _persistent->Handle = ++_lastSceneHandle;
        _persistent->Name = "DontDestroyOnLoad";
        _persistent->Persistent = true;
    }
    return *_persistent;
}

Scene Runtime::CreateScene(std::string name) {
    auto scene = std::make_unique<Detail::SceneData>();
    scene->Handle = ++_lastSceneHandle;
    scene->Name = std::move(name);
    const int handle = scene->Handle;
    _scenes.push_back(std::move(scene));
    return Scene(this, handle);
}

bool Runtime::UnloadScene(Scene scene) {
    Detail::SceneData* data = FindSceneData(scene.Handle());
    if (data == nullptr || data->Persistent) {
        Core::Log::Error(data == nullptr ? "UnloadScene: the scene is not loaded"
                                         : "UnloadScene: the persistent scene cannot be unloaded");
        return false;
    }
    if (_scenes.size() == 1) {
        Core::Log::Error("UnloadScene: \"" + data->Name + "\" is the only loaded scene and stays loaded");
        return false;
    }
    // Moved on before the callbacks run, so an object that an OnDestroy creates lands in a scene
    // that stays loaded.
    if (_activeScene == data->Handle) {
        for (const auto& other : _scenes) {
            if (other.get() != data) {
                _activeScene = other->Handle;
                break;
            }
        }
    }
    {
        CallbackScope scope(*this);
        DestroyRoots(*data);
    }
    // Searched for again after the callbacks, which may have added or unloaded scenes and so
    // shifted the positions. The data pointer itself does not move, as each scene has its own
    // allocation.
    auto it = std::find_if(_scenes.begin(), _scenes.end(), [&](const auto& s) { return s.get() == data; });
    _scenes.erase(it);
    return true;
}

Scene Runtime::ActiveScene() const {
    return Scene(this, _activeScene);
}

bool Runtime::SetActiveScene(Scene scene) {
    Detail::SceneData* data = FindSceneData(scene.Handle());
    if (data == nullptr || data->Persistent) {
        Core::Log::Error("SetActiveScene: the scene is not a loaded scene");
        return false;
    }
    _activeScene = data->Handle;
    return true;
}

std::vector<Scene> Runtime::LoadedScenes() const {
    std::vector<Scene> scenes;
    scenes.reserve(_scenes.size());
    for (const auto& scene : _scenes) {
        scenes.push_back(Scene(this, scene->Handle));
    }
    return scenes;
}

std::size_t Runtime::LoadedSceneCount() const {
    return _scenes.size();
}

Scene Runtime::FindScene(std::string_view name) const {
    for (const auto& scene : _scenes) {
        if (scene->Name == name) {
            return Scene(this, scene->Handle);
        }
    }
    return {};
}

void Runtime::DontDestroyOnLoad(GameObject& object) {
    GameObject& root = object.GetTransform().Root().GetGameObject();
    if (&root != &object) {
        Core::Log::Warning("DontDestroyOnLoad works on root objects; moving the root \"" + root.Name() +
                               "\" instead",
                           object.Name());
    }
    if (root._destroying) {
        return;
    }
    Detail::SceneData& persistent = PersistentSceneData();
    if (root._scene == &persistent) {
        return;
    }
    RemoveRoot(root);
    AddRoot(persistent, root);
    // Matters for a root that comes out of the dormant templates: it becomes active here and gets
    // its callbacks. Between two live scenes the activity is the same and nothing is called.
    RefreshActivity(root);
}

Scene Runtime::PersistentScene() {
    return Scene(this, PersistentSceneData().Handle);
}

bool Runtime::MoveToScene(GameObject& root, Scene scene) {
    Detail::SceneData* data = FindSceneData(scene.Handle());
    if (root.GetTransform().Parent() != nullptr || data == nullptr || data->Persistent || root._destroying) {
        Core::Log::Error("MoveToScene needs a live root object and a loaded scene", root.Name());
        return false;
    }
    if (root._scene != data) {
        RemoveRoot(root);
        AddRoot(*data, root);
        RefreshActivity(root);
    }
    return true;
}

// For a root the scene takes the parent's place: a dormant scene counts as an inactive parent, any
// other scene, or none, as an active one.
bool Runtime::ParentActive(const GameObject& object) {
    const Transform* parent = object._transform._parent;
    if (parent != nullptr) {
        return parent->GetGameObject()._activeInHierarchy;
    }
    return object._scene == nullptr || !object._scene->Dormant;
}

// Makes callbacks only if the effective state differs from the stored one. An object still being
// built counts as inactive, whatever its own flag says.
void Runtime::RefreshActivity(GameObject& object) {
    const bool active = ParentActive(object) && object._activeSelf && !object._constructing;
    if (active != object._activeInHierarchy) {
        HierarchyActivityChanged(object);
    }
}

// Turns on several objects as one step: the flags of the whole group are set before the first
// callback, so an Awake in the first object already sees the last one active. Null, dying and
// already active entries are skipped.
void Runtime::SetActiveTogether(std::span<GameObject* const> objects) {
    CallbackScope scope(*this);
    std::vector<GameObject*> woken;
    for (GameObject* object : objects) {
        if (object == nullptr || object->_destroying || object->_activeSelf) {
            continue;
        }
        object->_activeSelf = true;
        const bool parentActive = ParentActive(*object);
        // If a child is listed before its inactive parent, nothing changes for it yet and the
        // parent's turn covers it. If the parent comes first, both are recorded, and the second
        // Reconcile finds nothing left to do.
        if ((parentActive && !object->_constructing) != object->_activeInHierarchy) {
            RecomputeActive(*object, parentActive);
            woken.push_back(object);
        }
    }
    for (GameObject* object : woken) {
        // An earlier callback may have destroyed this object; the scope above keeps it in memory
        // so that the flag can be read.
        if (!object->_destroying) {
            ReconcileTree(*object);
        }
    }
}

GameObject& Runtime::CreateTemplate(std::string name) {
    GameObject& object = CreateObject(std::move(name));
    RemoveRoot(object);
    AddRoot(_templates, object);
    object._activeInHierarchy = false; // no components yet: nothing to call
    return object;
}

// Closes the holes and renumbers the roots without changing their order: [A, null, B, null, C]
// becomes [A, B, C] with indexes 0, 1 and 2. The write position never passes the read position, so
// no root is overwritten before it has been moved.
void Detail::SceneData::Compact() {
    if (Holes == 0) {
        return;
    }
    std::size_t kept = 0;
    for (GameObject* root : Roots) {
        if (root != nullptr) {
            root->_rootIndex = static_cast<std::uint32_t>(kept);
            Roots[kept++] = root;
        }
    }
    Roots.resize(kept);
    Holes = 0;
    // Tells a DestroyRoots loop further up the stack that its index no longer fits.
    ++Compactions;
}

void Runtime::PushRoot(Detail::SceneData& scene, GameObject& object) {
    object._rootIndex = static_cast<std::uint32_t>(scene.Roots.size());
    scene.Roots.push_back(&object);
}

void Runtime::AddRoot(Detail::SceneData& scene, GameObject& object) {
    PushRoot(scene, object);
    SetSceneRecursive(object, &scene);
}

// Takes the object out of its scene's root list but leaves _scene as it is; callers set that
// afterwards where needed.
void Runtime::RemoveRoot(GameObject& object) {
    if (object._scene == nullptr) {
        return;
    }
    Detail::SceneData& scene = *object._scene;
    auto& roots = scene.Roots;
    std::size_t index = object._rootIndex;
    if (index >= roots.size() || roots[index] != &object) {
        // The slot went stale (Transform::SetSiblingIndex reorders the roots): look it up.
        auto it = std::find(roots.begin(), roots.end(), &object);
        if (it == roots.end()) {
            return;
        }
        index = static_cast<std::size_t>(it - roots.begin());
    }
    if (index + 1 == roots.size()) {
        roots.pop_back();
        // Holes at the end go too, so the last slot is a live root: taking B from [A, null, B]
        // leaves [A] and brings Holes from 1 to 0.
        while (!roots.empty() && roots.back() == nullptr) {
            roots.pop_back();
            --scene.Holes;
        }
        return;
    }
    // A hole keeps the indexes of the later roots valid, both their stored _rootIndex and that of
    // a loop now walking the list.
    roots[index] = nullptr;
    ++scene.Holes;
    // Amortised O(1): a compaction moves at most as many roots as there are holes.
    if (scene.Holes >= 16 && scene.Holes * 2 > roots.size()) {
        // With 40 slots this is reached at the 21st hole (42 > 40). With 20 slots the minimum of
        // 16 decides, though 11 holes would already be more than half.
        scene.Compact();
    }
}

// Destroys the roots of one scene, including those that callbacks append meanwhile, since the size
// is read again each time. The result says whether there was anything to destroy; the destructor
// repeats its passes until that is false.
bool Runtime::DestroyRoots(Detail::SceneData& scene) {
    bool any = false;
    std::size_t i = 0;
    std::uint32_t compactions = scene.Compactions;
    while (i < scene.Roots.size()) {
        GameObject* root = scene.Roots[i];
        // A root that is already being destroyed further up the stack is passed over, as
        // DestroyImmediate would return at once and the loop would never move on.
        if (root == nullptr || root->_destroying) {
            ++i;
            continue;
        }
        any = true;
        // The index stays put: the next turn finds a hole here, the end of the list, or a new
        // root.
        DestroyImmediate(*root);
        if (scene.Compactions != compactions) {
            // Slots moved down, order kept: everything before `i` was destroyed, start over.
            compactions = scene.Compactions;
            i = 0;
        }
    }
    scene.Compact();
    return any;
}

void Runtime::CompactRoots() {
    for (const auto& scene : _scenes) {
        scene->Compact();
    }
    if (_persistent) {
        _persistent->Compact();
    }
    _templates.Compact();
}

void Runtime::SetSceneRecursive(GameObject& object, Detail::SceneData* scene) {
    // Stops at the first object already in the scene; this relies on a tree lying in one scene as
    // a whole.
    if (object._scene == scene) {
        return;
    }
    object._scene = scene;
    for (Transform* child : object._transform._children) {
        SetSceneRecursive(child->GetGameObject(), scene);
    }
}

// ---- Objects ----

GameObject& Runtime::CreateObject(std::string name, Scene scene) {
    Detail::SceneData* data = FindSceneData(scene.Handle());
    if (data == nullptr) {
        Core::Log::Error("CreateObject: the scene is not loaded; created in the active scene", name);
        return CreateObject(std::move(name));
    }
    GameObject& object = CreateObject(std::move(name));
    // The object was made in the active scene and is moved while it has no components, so there
    // are no callbacks to make.
    if (object._scene != data) {
        RemoveRoot(object);
        AddRoot(*data, object);
    }
    return object;
}

GameObject& Runtime::CreateObject(std::string name, Transform* parent) {
    auto* object = new GameObject(*this, std::move(name));
    object->_instanceId = NextInstanceId();
    object->_transform._instanceId = NextInstanceId();
    ++_objectCount;
    ++_structureVersion;
    // The function returns a reference and cannot report failure, so an unusable parent is logged
    // and the object becomes a root. Refusing dying parents also keeps the list of a tree under
    // destruction complete.
    if (parent != nullptr && (&parent->GetRuntime() != this || parent->GetGameObject()._destroying)) {
        Core::Log::Error("CreateObject: the parent is not a live object of this runtime; created as a root",
                         object->Name());
        parent = nullptr;
    }
    if (parent != nullptr) {
        object->_transform._parent = parent;
        parent->_children.push_back(&object->_transform);
        object->_scene = parent->GetGameObject()._scene;
        // Copied straight from the parent: a new object is active itself and has no components to
        // notify.
        object->_activeInHierarchy = parent->GetGameObject()._activeInHierarchy;
    } else {
        // The active scene can be relied on here: UnloadScene keeps at least one scene and moves
        // _activeScene off the one that goes.
        AddRoot(*FindSceneData(_activeScene), *object);
        object->_activeInHierarchy = true;
    }
    return *object;
}

void Runtime::RegisterComponent(Component& component) {
    component._instanceId = NextInstanceId();
    ++_structureVersion;
    auto* behaviour = dynamic_cast<Behaviour*>(&component);
    if (behaviour == nullptr) {
        return;
    }
    // A behaviour joins all three lists whether or not it has the callbacks; RunPhase drops it
    // from a list after the first call that turns out to be the base version.
    for (int phase = 0; phase < 3; ++phase) {
        behaviour->_phaseIndex[phase] = static_cast<std::uint32_t>(_phaseLists[phase].size());
        _phaseLists[phase].push_back(behaviour);
    }
}

// ---- Lifecycle ----

void Runtime::Reconcile(Behaviour& behaviour) {
    // Brings the callbacks in line with the flags. _enabledNotified records whether OnEnable or
    // OnDisable was called last, so a repeated call with nothing changed does nothing. Objects
    // being destroyed are left to DestroyImmediate, which makes their final callbacks itself.
    GameObject& object = behaviour.GetGameObject();
    if (behaviour._dead || behaviour._destroying || object._destroying || object._constructing) {
        return;
    }
    if (!object._activeInHierarchy) {
        if (behaviour._enabledNotified) {
            // Set before the call, so that a Reconcile started from inside OnDisable does not call
            // it a second time.
            behaviour._enabledNotified = false;
            behaviour.OnDisable();
        }
        // Deactivating the object (not disabling the behaviour) ends its routines.
        if (behaviour._routineCount != 0 && !object._activeInHierarchy) {
            // Activity was tested again because OnDisable may have switched the object back on;
            // its routines then go on.
            _routines.StopAll(behaviour);
        }
        return;
    }
    // Awake depends on the object being active, not on the behaviour being enabled, and runs once
    // in its life. A disabled behaviour on an active object is awoken but gets no OnEnable.
    if (!behaviour._awoken) {
        behaviour._awoken = true;
        behaviour.Awake();
    }
    // Awake or OnEnable may have changed anything: decide from the state as it is now.
    const bool wanted = behaviour._enabled && object._activeInHierarchy && !object._destroying &&
                        !behaviour._destroying && !behaviour._dead;
    if (wanted && !behaviour._enabledNotified) {
        behaviour._enabledNotified = true;
        // Start is only queued here and runs in the next start pass, so OnEnable comes before it.
        if (!behaviour._started) {
            QueueStart(behaviour);
        }
        behaviour.OnEnable();
    } else if (!wanted && behaviour._enabledNotified) {
        behaviour._enabledNotified = false;
        behaviour.OnDisable();
    }
}

void Runtime::ReconcileTree(GameObject& object) {
    // Callbacks may add, remove or destroy components and children: re-read the lists on every
    // step, and stay on an index whose entry went away (the next entry has moved into it).
    auto& components = object._components;
    for (std::size_t i = 0; i < components.size();) {
        Component* component = components[i];
        if (auto* behaviour = dynamic_cast<Behaviour*>(component)) {
            Reconcile(*behaviour);
        }
        if (object._destroying) {
            return;
        }
        // Example: if A in [T, A, B] removes itself, B slides to index 1 and the index must not
        // advance. Comparing addresses is enough, because the scope held by the callers keeps A's
        // memory from being reused.
        if (i < components.size() && components[i] == component) {
            ++i;
        }
    }
    auto& children = object._transform._children;
    for (std::size_t i = 0; i < children.size();) {
        Transform* child = children[i];
        ReconcileTree(child->GetGameObject());
        if (object._destroying) {
            return;
        }
        if (i < children.size() && children[i] == child) {
            ++i;
        }
    }
}

// Sets flags only and makes no callbacks. Below an inactive object the result is false whatever
// the descendants' own flags say; those flags are kept, so the old pattern returns when the object
// is switched on again.
void Runtime::RecomputeActive(GameObject& object, bool parentActive) {
    ++_structureVersion;
    object._activeInHierarchy = parentActive && object._activeSelf && !object._constructing;
    for (Transform* child : object._transform._children) {
        RecomputeActive(child->GetGameObject(), object._activeInHierarchy);
    }
}

void Runtime::HierarchyActivityChanged(GameObject& root) {
    CallbackScope scope(*this);
    // Finishes for the whole tree before the first callback, so no callback sees a half-updated
    // hierarchy.
    RecomputeActive(root, ParentActive(root));
    ReconcileTree(root);
}

void Runtime::QueueStart(Behaviour& behaviour) {
    if (behaviour._startQueued) {
        return;
    }
    behaviour._startQueued = true;
    _startQueue.push_back(&behaviour);
}

void Runtime::RunStartPass() {
    // Start may add behaviours that queue here too: they start in this same pass.
    for (std::size_t i = 0; i < _startQueue.size(); ++i) {
        Behaviour* behaviour = _startQueue[i];
        if (behaviour == nullptr) {
            continue;
        }
        // Cleared before the test below, so a behaviour skipped for being disabled can be queued
        // again by its next OnEnable.
        behaviour->_startQueued = false;
        if (behaviour->_started || !behaviour->_enabledNotified) {
            continue; // disabled before starting: OnEnable queues it again
        }
        behaviour->_started = true;
        behaviour->Start();
    }
    _startQueue.clear();
}

void Runtime::RunPhase(int phase) {
    std::vector<Behaviour*>& list = _phaseLists[phase];
    const std::uint8_t bit = phase == FixedPhase    ? Behaviour::FixedUpdateBit
                             : phase == UpdatePhase ? Behaviour::UpdateBit
                                                    : Behaviour::LateUpdateBit;
    // Behaviours added during the phase wait for their Start: the count is fixed up front.
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Read by index from a list that may grow in mid-loop. It is not compacted while a frame
        // runs, so a behaviour killed by another's callback shows up as null instead of shifting
        // its neighbours.
        Behaviour* behaviour = list[i];
        if (behaviour == nullptr || !behaviour->_started || !behaviour->_enabledNotified) {
            continue;
        }
        switch (phase) {
        case FixedPhase:
            behaviour->FixedUpdate();
            break;
        case UpdatePhase:
            behaviour->Update();
            break;
        default:
            behaviour->LateUpdate();
            break;
        }
        // The base implementation ran: this type has no such callback, stop calling it.
        if ((behaviour->_absentPhases & bit) != 0 && list[i] == behaviour) {
            // The entry was compared first because the call may have destroyed the behaviour, and
            // Kill then emptied the slot already.
            list[i] = nullptr;
            _phaseListsDirty = true;
        }
    }
}

void Runtime::CompactPhaseLists() {
    if (!_phaseListsDirty) {
        return;
    }
    for (int phase = 0; phase < 3; ++phase) {
        std::vector<Behaviour*>& list = _phaseLists[phase];
        std::size_t kept = 0;
        for (Behaviour* behaviour : list) {
            if (behaviour != nullptr) {
                // Kill finds the entry through this index, so it must follow each move.
                behaviour->_phaseIndex[phase] = static_cast<std::uint32_t>(kept);
                list[kept++] = behaviour;
            }
        }
        list.resize(kept);
    }
    _phaseListsDirty = false;
}

// ---- Hierarchy ----

void Runtime::Reparent(Transform& child, Transform* parent, bool worldPositionStays) {
    GameObject& object = child.GetGameObject();
    // Moves a tree under another parent, or to the roots when parent is null. The checks come
    // before any change, so a refused call leaves the hierarchy as it was. A parent inside the
    // moved tree is refused because it would close a loop that the recursive walks could not
    // leave.
    if (parent == child._parent) {
        return;
    }
    if (object._destroying || object._constructing) {
        Core::Log::Error("SetParent: the object is being destroyed or built", object.Name());
        return;
    }
    if (parent != nullptr) {
        if (&parent->GetRuntime() != this) {
            Core::Log::Error("SetParent: the parent belongs to another runtime", object.Name());
            return;
        }
        if (parent->IsChildOf(child)) {
            Core::Log::Error("SetParent: \"" + parent->Name() +
                                 "\" is the object itself or one of its descendants",
                             object.Name());
            return;
        }
        if (parent->GetGameObject()._destroying) {
            Core::Log::Error("SetParent: the parent is being destroyed", object.Name());
            return;
        }
    }

    // Read before the links change, since afterwards they would be worked out against the new
    // parent.
    const Vector3 worldPosition = child.Position();
    const Quaternion worldRotation = child.Rotation();
    const Vector3 worldScale = child.LossyScale();

    if (child._parent != nullptr) {
        auto& siblings = child._parent->_children;
        siblings.erase(std::find(siblings.begin(), siblings.end(), &child));
    } else {
        RemoveRoot(object);
    }
    child._parent = parent;
    ++_structureVersion;
    ++child._scaleAndParentVersion; // the local scale may change below too
    if (parent != nullptr) {
        parent->_children.push_back(&child);
        SetSceneRecursive(object, parent->GetGameObject()._scene);
    } else {
        Detail::SceneData* scene = object._scene != nullptr ? object._scene : FindSceneData(_activeScene);
        PushRoot(*scene, object);
    }

    if (worldPositionStays) {
        if (parent != nullptr) {
            child._localPosition = parent->InverseTransformPoint(worldPosition);
            child._localRotation = (parent->Rotation().Inverse() * worldRotation).Normalized();
            const Vector3 parentScale = parent->LossyScale();
            // World scale 6 under a parent scale of 2 gives a local scale of 3. On an axis where
            // the parent is scaled to almost nothing there is no usable quotient, and the old
            // local value stays.
            auto divide = [](float value, float by, float fallback) {
                return std::fabs(by) < 1e-8f ? fallback : value / by;
            };
            child._localScale = {divide(worldScale.x, parentScale.x, child._localScale.x),
                                 divide(worldScale.y, parentScale.y, child._localScale.y),
                                 divide(worldScale.z, parentScale.z, child._localScale.z)};
        } else {
            child._localPosition = worldPosition;
            child._localRotation = worldRotation;
            child._localScale = worldScale;
        }
    }
    child.MarkDirty();

    // Comes last, so that callbacks find the links and the transform finished.
    RefreshActivity(object);
}

// ---- Destruction ----

void Runtime::Destroy(GameObject& object) {
    // Only queues the object; it keeps running until ProcessDeferredDestroys reaches it at the end
    // of the frame. A second request is ignored.
    if (object._destroying || object._destroyPending) {
        return;
    }
    object._destroyPending = true;
    // Lets Kill empty this entry without a search if the object is destroyed sooner by another
    // way.
    object._destroyQueueIndex = static_cast<std::uint32_t>(_destroyQueue.size());
    _destroyQueue.push_back({&object, nullptr});
}

void Runtime::Destroy(Component& component) {
    if (&component == &component.GetGameObject()._transform) {
        Core::Log::Error("A Transform cannot be destroyed; destroy its GameObject instead", component.Name());
        return;
    }
    if (component._dead || component._destroying || component._destroyPending) {
        return;
    }
    component._destroyPending = true;
    component._destroyQueueIndex = static_cast<std::uint32_t>(_destroyQueue.size());
    _destroyQueue.push_back({nullptr, &component});
}

// Borrows a list from a pool used as a stack and fills it with the tree. A destroy started from a
// callback takes the next list, and each list has its own allocation, so growth of the pool leaves
// those in use where they are.
Runtime::TreeList::TreeList(Runtime& runtime, GameObject& root)
    : _runtime(runtime), _list([&runtime]() -> std::vector<GameObject*>& {
          if (runtime._treeListsInUse == runtime._treeLists.size()) {
              runtime._treeLists.push_back(std::make_unique<std::vector<GameObject*>>());
          }
          return *runtime._treeLists[runtime._treeListsInUse++];
      }()) {
    CollectTree(root, _list);
}

Runtime::TreeList::~TreeList() {
    // Clearing keeps the capacity for the next use. Lists must be given back in reverse order of
    // borrowing, which holding them as local variables ensures.
    _list.clear();
    --_runtime._treeListsInUse;
}

// Destroys a tree at once, though its memory is released only when the outermost scope closes. The
// order is: mark the tree, OnDisable throughout, OnDestroy throughout, detach, kill. Callbacks
// therefore still find the hierarchy in place and Refs to the tree still working.
void Runtime::DestroyImmediate(GameObject& object) {
    if (object._destroying) {
        return;
    }
    CallbackScope scope(*this);
    // Declared after the scope, so it goes back to the pool before the scope can delete objects,
    // whose destructors may destroy more.
    TreeList list(*this, object);
    const std::vector<GameObject*>& tree = *list;
    for (GameObject* member : tree) {
        // Keeps the list complete through the callbacks: CreateObject and Reparent refuse a dying
        // parent, Reparent refuses to move a dying object, and a nested destroy of a member
        // returns at once.
        member->_destroying = true;
    }
    // OnDisable everywhere first, then OnDestroy: during OnDestroy the whole tree is already off.
    for (GameObject* member : tree) {
        for (std::size_t i = 0; i < member->_components.size(); ++i) {
            auto* behaviour = dynamic_cast<Behaviour*>(member->_components[i]);
            if (behaviour == nullptr) {
                continue;
            }
            // Outside the OnDisable test, because a disabled behaviour can still have routines.
            if (behaviour->_routineCount != 0) {
                _routines.StopAll(*behaviour);
            }
            if (behaviour->_enabledNotified) {
                behaviour->_enabledNotified = false;
                behaviour->OnDisable();
            }
        }
    }
    for (GameObject* member : tree) {
        for (std::size_t i = 0; i < member->_components.size(); ++i) {
            auto* behaviour = dynamic_cast<Behaviour*>(member->_components[i]);
            // OnDestroy is owed only after an Awake. A component whose own destruction is under
            // way further up the stack is skipped, as that call makes its OnDestroy.
            if (behaviour != nullptr && behaviour->_awoken && !behaviour->_destroying) {
                behaviour->_destroying = true;
                behaviour->OnDestroy();
            }
        }
    }

    // Detach the tree and make every Ref to it read null.
    Transform& transform = object._transform;
    if (transform._parent != nullptr) {
        auto& siblings = transform._parent->_children;
        siblings.erase(std::find(siblings.begin(), siblings.end(), &transform));
        transform._parent = nullptr;
    } else {
        RemoveRoot(object);
    }
    for (GameObject* member : tree) {
        Kill(*member);
    }
}

void Runtime::DestroyImmediate(Component& component) {
    GameObject& object = component.GetGameObject();
    if (&component == &object._transform) {
        Core::Log::Error("A Transform cannot be destroyed; destroy its GameObject instead", component.Name());
        return;
    }
    if (component._dead || component._destroying || object._destroying) {
        return;
    }
    // Keeps the component in memory after its callbacks, so that _dead can be read below even if
    // one of them destroyed the whole object.
    CallbackScope scope(*this);
    // Makes a further destroy of this component from its own callbacks return at once.
    component._destroying = true;
    if (auto* behaviour = dynamic_cast<Behaviour*>(&component)) {
        if (behaviour->_routineCount != 0) {
            _routines.StopAll(*behaviour);
        }
        if (behaviour->_enabledNotified) {
            behaviour->_enabledNotified = false;
            behaviour->OnDisable();
        }
        if (behaviour->_awoken) {
            behaviour->OnDestroy();
        }
    }
    if (component._dead) {
        return; // its object went down during the callbacks
    }
    auto& components = object._components;
    components.erase(std::find(components.begin(), components.end(), &component));
    Kill(component);
    // Components destroyed on their own are parked here. Kill(GameObject) parks just the object.
    _componentGraveyard.push_back(&component);
}

void Runtime::Kill(Component& component) {
    if (component._dead) {
        return;
    }
    component._dead = true;
    component._destroying = true;
    ++_structureVersion;
    component.KillRefs();
    if (component._destroyPending) {
        // The queue would otherwise still hold a pointer to memory that is about to be released.
        _destroyQueue[component._destroyQueueIndex].Part = nullptr;
    }
    auto* behaviour = dynamic_cast<Behaviour*>(&component);
    if (behaviour == nullptr) {
        return;
    }
    for (int phase = 0; phase < 3; ++phase) {
        std::vector<Behaviour*>& list = _phaseLists[phase];
        const std::uint32_t index = behaviour->_phaseIndex[phase];
        // A behaviour that RunPhase dropped keeps its old index, and after a compaction another
        // may sit there, so the entry is compared before it is emptied.
        if (index < list.size() && list[index] == behaviour) {
            list[index] = nullptr;
            _phaseListsDirty = true;
        }
    }
    if (behaviour->_startQueued) {
        // Emptied instead of erased, since RunStartPass may be walking the queue by index.
        std::replace(_startQueue.begin(), _startQueue.end(), behaviour, static_cast<Behaviour*>(nullptr));
        behaviour->_startQueued = false;
    }
    // Catches routines that OnDisable or OnDestroy started after the earlier StopAll; the same
    // holds for the invokes below.
    if (behaviour->_routineCount != 0) {
        _routines.StopAll(*behaviour);
    }
    if (behaviour->_invokeCount != 0) {
        CancelInvokes(*behaviour);
    }
}

void Runtime::Kill(GameObject& object) {
    for (Component* component : object._components) {
        Kill(*component);
    }
    if (object._destroyPending) {
        _destroyQueue[object._destroyQueueIndex].Object = nullptr;
    }
    object.KillRefs();
    ++_structureVersion;
    object._scene = nullptr;
    object._activeInHierarchy = false;
    --_objectCount;
    _objectGraveyard.push_back(&object);
}

void Runtime::ProcessDeferredDestroys() {
    // Requests made while this runs (OnDestroy destroying others) are served in the same pass.
    for (std::size_t i = 0; i < _destroyQueue.size(); ++i) {
        // A copy, not a reference: the callbacks may queue more requests and make the vector
        // reallocate.
        const DestroyRequest request = _destroyQueue[i];
        if (request.Object != nullptr) {
            DestroyImmediate(*request.Object);
        } else if (request.Part != nullptr) {
            DestroyImmediate(*request.Part);
        }
    }
    _destroyQueue.clear();
}

void Runtime::FlushGraveyard() {
    // Swap out first: destructors of user components may destroy more (through Refs they own, say),
    // which this loop then deletes too (a flush they start returns at once). The lists trade places
    // and keep their room, so a frame that destroys objects allocates nothing for it.
    if (_flushingGraveyard) {
        return;
    }
    _flushingGraveyard = true;
    while (!_componentGraveyard.empty() || !_objectGraveyard.empty()) {
        _componentsDeleting.swap(_componentGraveyard);
        _objectsDeleting.swap(_objectGraveyard);
        for (Component* component : _componentsDeleting) {
            delete component;
        }
        for (GameObject* object : _objectsDeleting) {
            delete object;
        }
        _componentsDeleting.clear();
        _objectsDeleting.clear();
    }
    _flushingGraveyard = false;
    // Inside a frame a phase may be walking these lists by index, so there the work is left to
    // Tick.
    if (!_inFrame) {
        CompactPhaseLists();
    }
}

// ---- Clone ----

GameObject& Runtime::CloneTree(const GameObject& original, CloneMap& map) {
    // Copies an object and its descendants without making callbacks, and records each original
    // with its copy in the map. The result is not yet in a scene, and its Refs still point where
    // the originals' do; RemapRefs and FinishInstantiate complete it.
    auto* copy = new GameObject(*this, original._name);
    copy->_instanceId = NextInstanceId();
    copy->_transform._instanceId = NextInstanceId();
    ++_objectCount;
    ++_structureVersion;
    // Holds the copy inactive and makes Reconcile and Reparent refuse it until FinishInstantiate
    // clears the flag.
    copy->_constructing = true;
    copy->_activeSelf = original._activeSelf;
    copy->_layer = original._layer;
    copy->_tag = original._tag;
    copy->_transform._localPosition = original._transform._localPosition;
    copy->_transform._localRotation = original._transform._localRotation;
    copy->_transform._localScale = original._transform._localScale;
    map.emplace_back(&original, copy);
    map.emplace_back(&original._transform, &copy->_transform);
    // Starts at 1 because the Transform is part of the object and was copied and mapped by hand
    // above.
    for (std::size_t i = 1; i < original._components.size(); ++i) {
        const Component& component = *original._components[i];
        if (component._dead) {
            continue;
        }
        if (component._type->Copy == nullptr) {
            Core::Log::Error("Instantiate: " + component._type->CppName +
                                 " cannot be copied and is left out of the clone",
                             original._name);
            continue;
        }
        Component& attached = copy->Attach(component._type->Copy(component), *component._type);
        map.emplace_back(&component, &attached);
    }
    for (const Transform* child : original._transform._children) {
        GameObject& childCopy = CloneTree(child->GetGameObject(), map);
        // Linked directly instead of through Reparent, which would refuse an object under
        // construction. The local values were copied, so the child keeps its place relative to its
        // parent.
        childCopy._transform._parent = &copy->_transform;
        copy->_transform._children.push_back(&childCopy._transform);
    }
    return *copy;
}

void Runtime::RemapRefs(GameObject& cloneRoot, const CloneMap& map) {
    TreeList list(*this, cloneRoot);
    const std::vector<GameObject*>& tree = *list;
    // A Ref to something inside the original tree is turned to its counterpart in the clone; one
    // to an object outside it has no map entry and stays. For example, a Ref to the original's own
    // child ends up at the clone's child, while a Ref to a shared camera is kept.
    auto remap = [&](RefBase& ref, const ValueType& type) {
        if (Object* target = ref.GetObject()) {
            Object* clone = Lookup(map, target);
            if (clone != nullptr && type.AcceptsTarget(*clone)) {
                ref.ResetObject(clone);
            }
        }
    };
    for (GameObject* object : tree) {
        for (std::size_t i = 1; i < object->_components.size(); ++i) {
            Component& component = *object->_components[i];
            // A type without described fields is passed over, so Refs it holds keep pointing at
            // the originals.
            if (component._type->Fields != nullptr) {
                VisitRefs(*component._type->Fields, component._type->Described(component), remap);
            }
        }
    }
}

GameObject& Runtime::FinishInstantiate(GameObject& clone, Transform* parent, const Vector3* position,
                                       const Quaternion* rotation) {
    if (parent != nullptr && (&parent->GetRuntime() != this || parent->GetGameObject()._destroying)) {
        Core::Log::Error("Instantiate: the parent is not a live object of this runtime; the clone is a root",
                         clone.Name());
        parent = nullptr;
    }
    if (parent != nullptr) {
        clone._transform._parent = parent;
        parent->_children.push_back(&clone._transform);
        SetSceneRecursive(clone, parent->GetGameObject()._scene);
    } else {
        AddRoot(*FindSceneData(_activeScene), clone);
    }
    // Position and rotation come as a pair: rotation is read whenever position is given.
    if (position != nullptr) {
        clone._transform.SetPositionAndRotation(*position, *rotation);
    }
    {
        // The flags are cleared for the whole tree before RecomputeActive, which treats an object
        // under construction as inactive. The block gives the list back before the callbacks
        // start.
        TreeList list(*this, clone);
        for (GameObject* member : *list) {
            member->_constructing = false;
        }
    }
    RecomputeActive(clone, ParentActive(clone));
    // The clone's first callbacks run here, when its Refs, parent and pose are already settled.
    ReconcileTree(clone);
    return clone;
}

GameObject& Runtime::InstantiateTree(const GameObject& original, Transform* parent, const Vector3* position,
                                     const Quaternion* rotation, const Component* wanted,
                                     Component** wantedClone) {
    // Keeps the clone in memory until the call ends, even if one of its own callbacks destroys it.
    CallbackScope scope(*this);
    CloneMap map;
    GameObject& clone = CloneTree(original, map);
    // Lookup searches by halves and needs this order; CloneTree adds the pairs in tree order.
    std::sort(map.begin(), map.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    RemapRefs(clone, map);
    if (wanted != nullptr) {
        *wantedClone = static_cast<Component*>(Lookup(map, wanted));
    }
    return FinishInstantiate(clone, parent, position, rotation);
}

GameObject& Runtime::Instantiate(const GameObject& original, Transform* parent) {
    return InstantiateTree(original, parent, nullptr, nullptr, nullptr, nullptr);
}

GameObject& Runtime::Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                                 Transform* parent) {
    return InstantiateTree(original, parent, &position, &rotation, nullptr, nullptr);
}

Component& Runtime::InstantiateComponent(const Component& original, Transform* parent,
                                         const Vector3* position, const Quaternion* rotation) {
    Component* clone = nullptr;
    InstantiateTree(original.GetGameObject(), parent, position, rotation, &original, &clone);
    // Happens when the component's type has no Copy. The result is a reference, so there is
    // nothing to return in its place and the process ends.
    if (clone == nullptr) {
        Core::Log::Error("Instantiate: " + original.Type().CppName + " cannot be copied", original.Name());
        std::abort();
    }
    return *clone;
}

// ---- Queries ----

GameObject* Runtime::Find(std::string_view name) const {
    GameObject* found = nullptr;
    VisitAll(false, [&](GameObject& object) {
        // The first match is kept; the walk still goes on to the end.
        if (found == nullptr && object.Name() == name) {
            found = &object;
        }
    });
    return found;
}

void Runtime::ForEachObject(const std::function<void(GameObject&)>& visit) {
    // Visit a snapshot so that visit may create, destroy or re-parent objects; the scope keeps
    // destroyed ones in memory until the walk is over.
    // The outermost walk reuses one buffer (no allocation once it has grown); a walk started from
    // inside a visit takes its own.
    std::vector<GameObject*> nested;
    // A nested walk must not take the shared buffer, as clearing it would pull the list from under
    // the outer loop.
    std::vector<GameObject*>& objects = _walkDepth == 0 ? _walkSnapshot : nested;
    objects.clear();
    objects.reserve(_objectCount);
    VisitAll(true, [&](GameObject& object) { objects.push_back(&object); });
    CallbackScope scope(*this);
    ++_walkDepth;
    // Restores the depth even when visit throws; otherwise later walks would count as nested for
    // good.
    struct Leave {
        int& Depth;
        ~Leave() { --Depth; }
    } leave{_walkDepth};
    for (GameObject* object : objects) {
        // Tested at the moment of the visit, because an earlier visit may have destroyed or queued
        // this object since the snapshot.
        if (!object->_destroying && !object->_destroyPending) {
            visit(*object);
        }
    }
}

// ---- Invokes ----

InvokeHandle Runtime::ScheduleInvoke(Behaviour& owner, std::function<void()> action, float delaySeconds) {
    if (owner._dead || owner._destroying || !action) {
        return {};
    }
    std::uint32_t index;
    if (!_freeInvokes.empty()) {
        index = _freeInvokes.back();
        _freeInvokes.pop_back();
    } else {
        index = static_cast<std::uint32_t>(_invokes.size());
        _invokes.emplace_back();
    }
    InvokeSlot& slot = _invokes[index];
    slot.Action = std::move(action);
    slot.Owner = &owner;
    slot.FireAt = Detail::DueTime(_clock.TimeAsDouble(), delaySeconds);
    slot.Sequence = ++_invokeSequence;
    // FireDueInvokes wants a later frame than this one, so even a delay of 0 does not fire in the
    // frame it was made in.
    slot.ScheduledFrame = _clock.FrameCount();
    slot.Active = true;
    ++owner._invokeCount;
    ++_invokeCount;
    return {index, slot.Generation};
}

void Runtime::CancelInvoke(InvokeHandle handle, const Behaviour& owner) {
    if (!handle.IsValid() || handle.Index >= _invokes.size()) {
        return;
    }
    InvokeSlot& slot = _invokes[handle.Index];
    if (!slot.Active || slot.Generation != handle.Generation || slot.Owner != &owner) {
        return;
    }
    // Held until the function returns, so that destructors of captured values, which may schedule
    // or cancel in turn, run after the slot is back in order.
    std::function<void()> dropped = std::move(slot.Action);
    slot.Action = nullptr;
    slot.Active = false;
    // Outdates the handle just used. The count skips 0 when it wraps, as Routine slots do.
    slot.Generation = slot.Generation == UINT32_MAX ? 1 : slot.Generation + 1;
    --slot.Owner->_invokeCount;
    slot.Owner = nullptr;
    --_invokeCount;
    _freeInvokes.push_back(handle.Index);
}

void Runtime::CancelInvokes(const Behaviour& owner) {
    for (std::uint32_t i = 0; i < _invokes.size() && owner._invokeCount != 0; ++i) {
        if (_invokes[i].Active && _invokes[i].Owner == &owner) {
            CancelInvoke({i, _invokes[i].Generation}, owner);
        }
    }
}

// Collects the due slots first and calls them afterwards, so the order follows the due times and
// not the slot numbers, and calls scheduled meanwhile are not in the list.
void Runtime::FireDueInvokes() {
    const std::int64_t frame = _clock.FrameCount();
    const double time = _clock.TimeAsDouble();
    _dueInvokes.clear();
    for (std::uint32_t i = 0; i < _invokes.size(); ++i) {
        const InvokeSlot& slot = _invokes[i];
        if (slot.Active && slot.ScheduledFrame < frame && time >= slot.FireAt) {
            _dueInvokes.push_back(i);
        }
    }
    // Earliest due first; calls due at the same moment in the order they were made.
    std::sort(_dueInvokes.begin(), _dueInvokes.end(), [this](std::uint32_t a, std::uint32_t b) {
        const InvokeSlot& x = _invokes[a];
        const InvokeSlot& y = _invokes[b];
        // Due times 2.0, 1.5 and 2.0 with sequences 7, 9 and 3 fire as 9, 3, 7.
        return x.FireAt != y.FireAt ? x.FireAt < y.FireAt : x.Sequence < y.Sequence;
    });
    for (std::size_t k = 0; k < _dueInvokes.size(); ++k) {
        const std::uint32_t index = _dueInvokes[k];
        InvokeSlot& slot = _invokes[index];
        if (!slot.Active) {
            continue; // cancelled by an earlier call this frame
        }
        // Move the action out and free the slot before calling: the call may cancel or schedule.
        std::function<void()> action = std::move(slot.Action);
        CancelInvoke({index, slot.Generation}, *slot.Owner);
        action();
    }
}

// ---- Frame ----

void Runtime::AddFrameService(IFrameService& service) {
    // A service added twice would otherwise get each step of the frame twice.
    if (std::find(_services.begin(), _services.end(), &service) == _services.end()) {
        _services.push_back(&service);
    }
}

void Runtime::RemoveFrameService(IFrameService& service) {
    _services.erase(std::remove(_services.begin(), _services.end(), &service), _services.end());
}

void Runtime::AfterFrame(std::function<void()> action) {
    // An empty function is dropped here, since calling it at the end of the frame would throw.
    if (action) {
        _afterFrame.push_back(std::move(action));
    }
}

void Runtime::Tick(double realSeconds) {
    if (_inFrame) {
        Core::Log::Error("Runtime::Tick called from inside a frame; ignored");
        return;
    }
    // Normally the outermost scope of the frame, so objects destroyed during it are deleted when
    // Tick returns, after Render.
    CallbackScope scope(*this);
    _inFrame = true;

    // 1. Time.
    _clock.Advance(realSeconds);
    // 2-3. Input and UI events. Indexed loops: a service may add or remove services.
    for (std::size_t i = 0; i < _services.size(); ++i) {
        _services[i]->PollInput();
    }
    for (std::size_t i = 0; i < _services.size(); ++i) {
        _services[i]->DispatchUi();
    }

    // 4. Fixed steps.
    RunStartPass();
    // Can be 0 in a short frame. The start pass above has run in any case, so UI events and the
    // fixed steps find new behaviours started.
    const int steps = _clock.ConsumeFixedSteps(_maxFixedSteps);
    const float fixedDelta = _clock.FixedDeltaTime();
    for (int step = 0; step < steps; ++step) {
        _inFixedStep = true;
        if (step > 0) {
            RunStartPass(); // behaviours added in the previous step
        }
        RunPhase(FixedPhase);
        for (std::size_t i = 0; i < _services.size(); ++i) {
            _services[i]->PhysicsStep(fixedDelta);
        }
        _inFixedStep = false;
    }

    // 5. Update.
    RunStartPass();
    // No further start pass runs in this frame: a behaviour created from here on gets neither
    // Start nor LateUpdate before the next Tick.
    RunPhase(UpdatePhase);

    // 6. Tweens, routines, delayed calls.
    const float delta = _clock.DeltaTime();
    for (std::size_t i = 0; i < _services.size(); ++i) {
        _services[i]->AdvanceTweens(delta);
    }
    _routines.ResumeDue();
    FireDueInvokes();

    // 7. LateUpdate.
    RunPhase(LatePhase);

    // 8. Deferred destroys, then the actions queued for the end of the frame (scene loads).
    ProcessDeferredDestroys();
    // After the swap, an action that calls AfterFrame adds to the other list, so its request waits
    // for the next frame and cannot keep this loop going.
    _afterFrameRunning.swap(_afterFrame);
    for (std::size_t i = 0; i < _afterFrameRunning.size(); ++i) {
        std::function<void()> action = std::move(_afterFrameRunning[i]);
        action();
    }
    _afterFrameRunning.clear();
    ProcessDeferredDestroys(); // what those actions destroyed goes before the next frame too
    // By now the phases are over and no loop here depends on the old positions, so the holes left
    // during the frame can be closed.
    CompactPhaseLists();
    CompactRoots();
    _inFrame = false;

    // 9. Render.
    for (std::size_t i = 0; i < _services.size(); ++i) {
        _services[i]->Render();
    }
}

} // namespace Engine::Scene
