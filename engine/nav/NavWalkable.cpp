/*
 * Adds the component to the NavMesh of its Runtime on enable, and removes it on disable or
 * destruction while _mesh is set.
 */
#include "engine/nav/NavWalkable.h"

#include "engine/nav/NavMesh.h"
#include "engine/scene/GameObject.h"

namespace Engine::Nav {

NavWalkable::~NavWalkable() {
    if (_mesh != nullptr) _mesh->RemoveWalkable(*this);
}

void NavWalkable::OnEnable() {
    if (NavMesh* mesh = NavMesh::Find(GetRuntime())) mesh->AddWalkable(*this);
}

void NavWalkable::OnDisable() {
    if (_mesh != nullptr) _mesh->RemoveWalkable(*this);
}

} // namespace Engine::Nav
