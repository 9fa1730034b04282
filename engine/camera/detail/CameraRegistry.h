#pragma once
// Internal: the cameras and virtual cameras of one Runtime that are enabled now, so that the main
// camera and the brain's choice cost a short loop instead of a walk over every object.
//
// Shared by the components that use it: the first to ask makes it and registers it as a service of
// the Runtime; it unregisters itself when the last one lets go.

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine::Scene {
class Runtime;
}

namespace Engine::Camera {
class Camera;
class VirtualCamera;
} // namespace Engine::Camera

namespace Engine::Camera::Detail {

class CameraRegistry final : public std::enable_shared_from_this<CameraRegistry> {
public:
    struct VirtualEntry {
        VirtualCamera* Camera = nullptr;
        std::uint64_t EnabledAt = 0; // increases with every enabling: later wins priority ties
    };

    static std::shared_ptr<CameraRegistry> Acquire(Scene::Runtime& runtime);
    // Null when no camera component of this runtime exists.
    static CameraRegistry* Find(const Scene::Runtime& runtime);

    explicit CameraRegistry(Scene::Runtime& runtime) : _runtime(runtime) {}
    ~CameraRegistry();
    CameraRegistry(const CameraRegistry&) = delete;
    CameraRegistry& operator=(const CameraRegistry&) = delete;

    void Add(Camera& camera);
    void Remove(Camera& camera);
    void Add(VirtualCamera& camera);
    void Remove(VirtualCamera& camera);

    const std::vector<Camera*>& Cameras() const { return _cameras; }
    const std::vector<VirtualEntry>& VirtualCameras() const { return _virtualCameras; }

private:
    Scene::Runtime& _runtime;
    std::vector<Camera*> _cameras;
    std::vector<VirtualEntry> _virtualCameras;
    std::uint64_t _sequence = 0;
};

} // namespace Engine::Camera::Detail
