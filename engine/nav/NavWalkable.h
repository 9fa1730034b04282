#pragma once
// NavWalkable: marks the ground under its object as walkable for the NavMesh of its Runtime.
//
//   auto& tile = runtime.CreateObject("tile");
//   tile.GetTransform().SetPosition({3, 0, 5});
//   tile.AddComponent<NavWalkable>().Size = {1.0f, 1.0f};   // a 1 x 1 tile around (3, 5)
//
// The footprint is a rectangle on the XZ plane centred on the object's world position, Size.x
// along the object's right axis and Size.y along its forward axis (both flattened onto XZ), scaled
// by its world scale. Grid cells whose centres lie inside it are walkable, at the height of the
// object's world y. It counts while the component is enabled on an object active in hierarchy;
// enabling, disabling, destroying, moving it or changing Size rebuilds the area before the next
// query (see NavMesh.h). A negative or non-finite Size counts as 0, with one error.

#include "engine/core/Vector2.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Reflection.h"

namespace Engine::Nav {

class NavMesh;

class NavWalkable final : public Scene::Behaviour {
public:
    // Full extents of the footprint in the object's local x and z, before its scale.
    Core::Vector2 Size{1.0f, 1.0f};

    NavWalkable() = default;
    NavWalkable(const NavWalkable& other) : Behaviour(other), Size(other.Size) {}
    ~NavWalkable() override;

    NavMesh* Mesh() const { return _mesh; }

    static void Describe(Scene::TypeDesc<NavWalkable>& d) { d.Field("Size", &NavWalkable::Size); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavMesh;

    NavMesh* _mesh = nullptr;
    std::size_t _slot = 0; // index in the mesh's walkable list
    bool _reportedBadSize = false;
};

} // namespace Engine::Nav
