#pragma once
// Runtime: owns every scene object, the scenes, the clock, routines, delayed calls and the frame
// loop. No globals: everything scene-related is reached from one of these.
//
//   Runtime rt;
//   GameObject& player = rt.CreateObject("player");
//   player.AddComponent<Mover>();
//   rt.Tick(1.0 / 60.0);
//
// Tick runs one frame in this order:
//   1. Clock.Advance(realSeconds) (capped, scaled).
//   2. PollInput of every frame service.       3. DispatchUi of every frame service.
//   4. Start pass, then the fixed steps due (Clock.ConsumeFixedSteps: zero or more steps of
//      FixedDeltaTime scaled seconds, at most MaxFixedStepsPerFrame, the rest of a long hitch
//      dropped); each step runs FixedUpdate of behaviours, then PhysicsStep of every service.
//   5. Start pass, then Update of behaviours.
//   6. AdvanceTweens of every service; routines resume; delayed calls (Invoke) fire.
//   7. LateUpdate of behaviours.
//   8. Deferred destroys (in the order requested, children with their parents), then the
//      AfterFrame actions queued this frame, in order.
//   9. Render of every service.
// Behaviour callbacks run in creation order. Everything is single-threaded and deterministic: the
// same calls give the same state.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/FrameService.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Services.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeRegistry.h"

namespace Engine::Scene {

class Runtime {
public:
    using Vector3 = Core::Vector3;
    using Quaternion = Core::Quaternion;

    // Starts with one empty, active scene named "Main".
    Runtime();
    // Destroys every object (OnDisable/OnDestroy run as for DestroyImmediate), then the routines.
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // ---- Objects ----
    // A new active object in the active scene, or under `parent` (keeping its local pose at zero).
    // Loaders that must fill every object before any Awake runs: create the root, SetActive(false)
    // on it first, build and fill below it, then set each object's active flag, the root's last.
    GameObject& CreateObject(std::string name = "GameObject", Transform* parent = nullptr);
    // A new active root object in a loaded scene (document loaders fill scenes that are not active).
    GameObject& CreateObject(std::string name, Scene scene);

    // Sets every listed object active, then runs the callbacks: all of them are active in
    // hierarchy before the first Awake, so Awake and OnEnable can find each other (a scene coming
    // in). Callbacks run per object in list order, hierarchy order below each. Null entries and
    // objects being destroyed are skipped.
    void SetActiveTogether(std::span<GameObject* const> objects);

    // A root object outside every scene, for templates (prefabs, pool items): it and its
    // descendants are never active in hierarchy (no Awake, no updates) whatever their own active
    // flags, queries, scene lists and unloads never see them, and GetScene() is invalid. Clones made
    // with Instantiate keep the template's active flags and wake as usual. MoveToScene takes a
    // template root into a scene.
    GameObject& CreateTemplate(std::string name);

    // Clones `original` with its whole hierarchy and every component (through its copy constructor).
    // Described Ref fields (see Reflection.h) that point into the original hierarchy are remapped to
    // the matching clone object or component; Refs to anything else are kept. The clone keeps the
    // original's names, active flags, layers, tags and local poses; its root goes under `parent` (or
    // into the active scene) with its local pose. Awake/OnEnable run as for a new object once the
    // whole clone is built. Components that cannot be copied are left out, with an error logged.
    GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
    // The same, placing the clone's root at a world position and rotation.
    GameObject& Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                            Transform* parent = nullptr);
    // Clones the component's object and returns the clone's matching component. The component's
    // own type must be copyable (a broken precondition aborts with a message).
    template <class T> T& Instantiate(const T& component, Transform* parent = nullptr);
    template <class T>
    T& Instantiate(const T& component, Vector3 position, Quaternion rotation, Transform* parent = nullptr);

    // Marks for destruction at the end of this frame (step 8), children included. Until then the
    // object works as before but global queries (Find, FindObjectsOfType) skip it. Repeated calls
    // are harmless.
    void Destroy(GameObject& object);
    // A component alone; the Transform cannot be destroyed (error logged, ignored).
    void Destroy(Component& component);
    // Destroys now: OnDisable then OnDestroy down the hierarchy (parent first), detaches it, and
    // every Ref to it or its components reads null on return. Safe from inside the object's own
    // callbacks and routines: the memory is released at the next safe point.
    void DestroyImmediate(GameObject& object);
    void DestroyImmediate(Component& component);

    // Whether a Ref's target is alive (same as ref.IsAlive()).
    static bool IsAlive(const RefBase& ref) { return ref.IsAlive(); }

    // ---- Queries (every loaded scene, the persistent one last; roots in order, depth-first) ----
    // The first active object with this name, or null. Objects pending destruction are skipped.
    GameObject* Find(std::string_view name) const;
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    template <class T> T* FindObjectOfType(bool includeInactive = false) const;
    // Visits every object (active or not, not pending destruction) in query order. visit may
    // create or destroy objects: objects it creates are not visited, objects it destroys are skipped.
    void ForEachObject(const std::function<void(GameObject&)>& visit);

    // ---- Scenes ----
    // A new empty loaded scene (not made active).
    Scene CreateScene(std::string name);
    // Destroys the scene's objects immediately and drops it from the loaded scenes. If it was the
    // active scene, the first remaining loaded scene becomes active. Unloading the only loaded scene,
    // the persistent scene or a scene that is not loaded logs an error and returns false.
    bool UnloadScene(Scene scene);
    Scene ActiveScene() const;
    // New objects go into the active scene. False (and an error) for a scene that is not loaded.
    bool SetActiveScene(Scene scene);
    // Loaded scenes in creation order; the persistent scene is not among them.
    std::vector<Scene> LoadedScenes() const;
    std::size_t LoadedSceneCount() const;
    // The first loaded scene of that name, or an invalid Scene.
    Scene FindScene(std::string_view name) const;
    // Moves the root of `object`'s hierarchy into the persistent scene, which no unload touches.
    // Called on a child it logs a warning and moves the child's root (the hierarchy stays whole).
    void DontDestroyOnLoad(GameObject& object);
    // The scene of DontDestroyOnLoad objects (created on first use).
    Scene PersistentScene();
    // Moves a root object (and its hierarchy) to another loaded scene, waking it if it was a
    // template; false (and an error) for a child object or a scene that is not loaded.
    bool MoveToScene(GameObject& root, Scene scene);

    // ---- Time and the frame ----
    Core::Clock& GetClock() { return _clock; }
    const Core::Clock& GetClock() const { return _clock; }
    // One frame. Calling it from inside a frame (a callback) logs an error and does nothing.
    void Tick(double realSeconds);
    // True while step 4 runs (FixedUpdate and PhysicsStep).
    bool InFixedStep() const { return _inFixedStep; }
    int MaxFixedStepsPerFrame() const { return _maxFixedSteps; }
    void SetMaxFixedStepsPerFrame(int steps) { _maxFixedSteps = steps < 1 ? 1 : steps; }

    // Services are not owned; remove one before it is destroyed. Adding one twice is ignored.
    void AddFrameService(IFrameService& service);
    void RemoveFrameService(IFrameService& service);
    // Runs at the end of this frame (step 8, after deferred destroys), or of the next frame when
    // called outside a frame or from an AfterFrame action itself. Scene loads requested during a
    // frame take effect here, before the next frame starts.
    void AfterFrame(std::function<void()> action);

    TypeRegistry& Types() { return _types; }
    const TypeRegistry& Types() const { return _types; }

    // Engine services of this runtime by type (collision world, event system, main camera...).
    ServiceRegistry& Services() { return _serviceRegistry; }
    const ServiceRegistry& Services() const { return _serviceRegistry; }

    // Counts, for tests and diagnostics.
    std::size_t ObjectCount() const { return _objectCount; }
    std::size_t RoutineCount() const { return _routines.ActiveCount(); }
    std::size_t PendingInvokeCount() const { return _invokeCount; }
    // Grows whenever an object is created or destroyed, re-parented, changes activity in
    // hierarchy, or gains or loses a component: a cache derived from the hierarchy (the UI's
    // layout) compares it to tell that nothing of the kind happened.
    std::uint64_t StructureVersion() const { return _structureVersion; }

private:
    friend class GameObject;
    friend class Transform;
    friend class Component;
    friend class Behaviour;
    friend class Scene;

    struct InvokeSlot {
        std::function<void()> Action;
        Behaviour* Owner = nullptr;
        double FireAt = 0.0;
        std::uint64_t Sequence = 0;
        std::int64_t ScheduledFrame = 0;
        std::uint32_t Generation = 1;
        bool Active = false;
    };

    // A counted scope in which user callbacks may run; memory of destroyed objects is released when
    // the outermost one closes.
    class CallbackScope {
    public:
        explicit CallbackScope(Runtime& runtime) : _runtime(runtime) { ++_runtime._callbackDepth; }
        ~CallbackScope();
        CallbackScope(const CallbackScope&) = delete;
        CallbackScope& operator=(const CallbackScope&) = delete;

    private:
        Runtime& _runtime;
    };

    Detail::SceneData* FindSceneData(int handle) const;
    Detail::SceneData& PersistentSceneData();
    // Whether the object's parent (or, for a root, its scene) lets it be active in hierarchy.
    static bool ParentActive(const GameObject& object);
    // Re-derives activeInHierarchy after a move and runs the callbacks if it changed.
    void RefreshActivity(GameObject& object);
    std::uint64_t NextInstanceId() { return ++_lastInstanceId; }

    // Lifecycle
    void RegisterComponent(Component& component);
    void Reconcile(Behaviour& behaviour);
    void ReconcileTree(GameObject& object);
    void RecomputeActive(GameObject& object, bool parentActive);
    void HierarchyActivityChanged(GameObject& root);
    void QueueStart(Behaviour& behaviour);
    void RunStartPass();
    void RunPhase(int phase);

    // Hierarchy
    void AddRoot(Detail::SceneData& scene, GameObject& object);
    static void PushRoot(Detail::SceneData& scene, GameObject& object);
    void RemoveRoot(GameObject& object);
    // DestroyImmediate on every root of the scene, oldest first, roots added meanwhile included.
    // True when there was any.
    bool DestroyRoots(Detail::SceneData& scene);
    void CompactRoots();
    void Reparent(Transform& child, Transform* parent, bool worldPositionStays);
    void SetSceneRecursive(GameObject& object, Detail::SceneData* scene);

    // Destruction
    void NotifyDestroy(GameObject& object);
    void Kill(GameObject& object);
    void Kill(Component& component);
    void ProcessDeferredDestroys();
    void FlushGraveyard();
    void CompactPhaseLists();

    // Clone
    GameObject& CloneTree(const GameObject& original, std::vector<std::pair<const Object*, Object*>>& map);
    void RemapRefs(GameObject& cloneRoot, const std::vector<std::pair<const Object*, Object*>>& map);
    GameObject& FinishInstantiate(GameObject& clone, Transform* parent, const Vector3* position,
                                  const Quaternion* rotation);
    GameObject& InstantiateTree(const GameObject& original, Transform* parent, const Vector3* position,
                                const Quaternion* rotation, const Component* wanted, Component** wantedClone);
    Component& InstantiateComponent(const Component& original, Transform* parent, const Vector3* position,
                                    const Quaternion* rotation);

    // Invokes
    InvokeHandle ScheduleInvoke(Behaviour& owner, std::function<void()> action, float delaySeconds);
    void CancelInvoke(InvokeHandle handle, const Behaviour& owner);
    void CancelInvokes(const Behaviour& owner);
    void FireDueInvokes();

    template <class Visit> void VisitTree(GameObject& object, bool includeInactive, Visit& visit) const;
    template <class Visit> void VisitAll(bool includeInactive, Visit&& visit) const;

    Core::Clock _clock;
    TypeRegistry _types;
    ServiceRegistry _serviceRegistry;
    Detail::RoutineScheduler _routines{_clock};

    std::vector<std::unique_ptr<Detail::SceneData>> _scenes; // loaded, creation order
    std::unique_ptr<Detail::SceneData> _persistent;
    Detail::SceneData _templates; // Dormant, handle 0
    int _activeScene = 0;
    int _lastSceneHandle = 0;

    std::vector<Behaviour*> _phaseLists[3]; // fixed, update, late: creation order, null = removed
    bool _phaseListsDirty = false;
    std::vector<Behaviour*> _startQueue;

    struct DestroyRequest {
        GameObject* Object = nullptr;
        Component* Part = nullptr;
    };
    std::vector<DestroyRequest> _destroyQueue; // entries nulled when their target dies first
    // Lists of an object's whole tree, reused so that destroying and instantiating allocate
    // nothing once warm; one list per nesting level (an OnDestroy may destroy other trees).
    class TreeList {
    public:
        explicit TreeList(Runtime& runtime, GameObject& root);
        ~TreeList();
        TreeList(const TreeList&) = delete;
        TreeList& operator=(const TreeList&) = delete;
        std::vector<GameObject*>& operator*() { return _list; }

    private:
        Runtime& _runtime;
        std::vector<GameObject*>& _list;
    };
    std::vector<std::unique_ptr<std::vector<GameObject*>>> _treeLists;
    std::size_t _treeListsInUse = 0;
    std::vector<GameObject*> _objectGraveyard;
    std::vector<Component*> _componentGraveyard;
    std::vector<GameObject*> _objectsDeleting; // the graveyard being emptied
    std::vector<Component*> _componentsDeleting;
    bool _flushingGraveyard = false;
    int _callbackDepth = 0;

    std::vector<InvokeSlot> _invokes;
    std::vector<std::uint32_t> _freeInvokes;
    std::vector<std::uint32_t> _dueInvokes;
    std::uint64_t _invokeSequence = 0;
    std::size_t _invokeCount = 0;

    std::vector<IFrameService*> _services;
    std::vector<std::function<void()>> _afterFrame;
    std::vector<std::function<void()>> _afterFrameRunning;

    std::uint64_t _lastInstanceId = 0;
    std::size_t _objectCount = 0;
    std::uint64_t _structureVersion = 0;
    std::vector<GameObject*> _walkSnapshot; // ForEachObject's outermost snapshot
    int _walkDepth = 0;                     // ForEachObject walks open
    int _maxFixedSteps = Core::Clock::DefaultMaxFixedSteps;
    bool _inFrame = false;
    bool _inFixedStep = false;
};

// ---- Templates ---------------------------------------------------------------------------------

template <class T> T& Runtime::Instantiate(const T& component, Transform* parent) {
    static_assert(std::is_base_of_v<Component, T>, "Instantiate<T> needs a Component type");
    return static_cast<T&>(InstantiateComponent(component, parent, nullptr, nullptr));
}

template <class T>
T& Runtime::Instantiate(const T& component, Vector3 position, Quaternion rotation, Transform* parent) {
    static_assert(std::is_base_of_v<Component, T>, "Instantiate<T> needs a Component type");
    return static_cast<T&>(InstantiateComponent(component, parent, &position, &rotation));
}

template <class Visit> void Runtime::VisitTree(GameObject& object, bool includeInactive, Visit& visit) const {
    if (object._destroyPending || (!includeInactive && !object._activeInHierarchy)) {
        return;
    }
    visit(object);
    for (Transform* child : object._transform._children) {
        VisitTree(child->GetGameObject(), includeInactive, visit);
    }
}

template <class Visit> void Runtime::VisitAll(bool includeInactive, Visit&& visit) const {
    auto visitScene = [&](const Detail::SceneData& scene) {
        for (GameObject* root : scene.Roots) {
            if (root != nullptr) { // a removed root's hole
                VisitTree(*root, includeInactive, visit);
            }
        }
    };
    for (const auto& scene : _scenes) {
        visitScene(*scene);
    }
    if (_persistent) {
        visitScene(*_persistent);
    }
}

template <class T> std::vector<T*> Runtime::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    VisitAll(includeInactive, [&](GameObject& object) {
        for (Component* component : object.Components()) {
            if (auto* match = dynamic_cast<T*>(component); match != nullptr && !component->_destroyPending) {
                out.push_back(match);
            }
        }
    });
    return out;
}

template <class T> T* Runtime::FindObjectOfType(bool includeInactive) const {
    // A full walk for simplicity: this is a set-up query, not a per-frame one.
    std::vector<T*> all = FindObjectsOfType<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
}

} // namespace Engine::Scene
