#pragma once
// Scene: a handle to a set of root objects that load and unload together. A value type: copy it
// freely; it stays safe after the scene unloads (IsLoaded() turns false, the roots read empty).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Engine::Scene {

class GameObject;
class Runtime;

namespace Detail {
struct SceneData {
    int Handle = 0;
    std::string Name;
    // Root objects in order. Removing a root leaves a null hole in its slot (each root keeps its
    // slot index), so removal costs O(1) whatever the root count; Compact() closes the holes,
    // keeping the order, once they are half the vector, at the end of every frame and before the
    // roots are handed out (Scene::RootGameObjects never shows a hole).
    std::vector<GameObject*> Roots;
    std::size_t Holes = 0;
    std::uint32_t Compactions = 0; // counts Compact() calls that moved slots
    bool Persistent = false;
    bool Dormant = false; // template storage: nothing in it is ever active in hierarchy

    // Closes the holes, keeping the order, and renumbers the roots' slots. Defined in Runtime.cpp.
    void Compact();
};
} // namespace Detail

class Scene {
public:
    Scene() = default; // refers to no scene

    // Unique per Runtime and never reused; 0 for no scene.
    int Handle() const { return _handle; }
    bool IsValid() const { return _handle != 0; }
    bool IsLoaded() const;
    // Empty when not loaded.
    const std::string& Name() const;
    // Root objects in order (documents keep their order). Empty when not loaded. The vector
    // changes as objects are created, re-parented or destroyed: copy it to iterate while doing so.
    const std::vector<GameObject*>& RootGameObjects() const;
    std::size_t RootCount() const { return RootGameObjects().size(); }
    // The scene of DontDestroyOnLoad objects.
    bool IsPersistent() const;

    bool operator==(const Scene& other) const {
        return _runtime == other._runtime && _handle == other._handle;
    }

private:
    friend class GameObject;
    friend class Runtime;
    Scene(const Runtime* runtime, int handle) : _runtime(runtime), _handle(handle) {}
    const Detail::SceneData* Data() const;

    const Runtime* _runtime = nullptr;
    int _handle = 0;
};

} // namespace Engine::Scene
