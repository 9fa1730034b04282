/*
 * Holds raw pointers to cameras, which must be removed before they die. The service table has only
 * a raw pointer to the registry too; the shared_ptrs from Acquire own it, and its destructor
 * clears the entry so that Find does not return a dead one. The runtime must therefore outlive it.
 */
#include "engine/camera/detail/CameraRegistry.h"

#include <algorithm>

#include "engine/scene/Runtime.h"

namespace Engine::Camera::Detail {

std::shared_ptr<CameraRegistry> CameraRegistry::Acquire(Scene::Runtime& runtime) {
    if (CameraRegistry* existing = runtime.Services().Get<CameraRegistry>()) {
        return existing->shared_from_this();
    }
    auto created = std::make_shared<CameraRegistry>(runtime);
    runtime.Services().Set<CameraRegistry>(created.get());
    return created;
}

CameraRegistry* CameraRegistry::Find(const Scene::Runtime& runtime) {
    return runtime.Services().Get<CameraRegistry>();
}

CameraRegistry::~CameraRegistry() {
    _runtime.Services().Set<CameraRegistry>(nullptr);
}

void CameraRegistry::Add(Camera& camera) {
    if (std::find(_cameras.begin(), _cameras.end(), &camera) == _cameras.end()) {
        _cameras.push_back(&camera);
    }
}

void CameraRegistry::Remove(Camera& camera) {
    std::erase(_cameras, &camera);
}

void CameraRegistry::Add(VirtualCamera& camera) {
    // Drops an earlier entry first, so a camera is listed once and adding it again gives it the
    // newest EnabledAt.
    Remove(camera);
    _virtualCameras.push_back({&camera, ++_sequence});
}

void CameraRegistry::Remove(VirtualCamera& camera) {
    std::erase_if(_virtualCameras, [&camera](const VirtualEntry& entry) { return entry.Camera == &camera; });
}

} // namespace Engine::Camera::Detail
