/*
 * Keeps a drawable size and publishes it through the runtime's service table, where Find looks it
 * up. A non-null _runtime marks the instance that holds the registration; a refused one leaves it
 * null, so its destructor cannot clear the other's entry.
 */
#include "engine/camera/Screen.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Runtime.h"

namespace Engine::Camera {

Screen::Screen(Scene::Runtime& runtime, int width, int height) {
    // Runs before the registration check, so a refused Screen still has its size.
    SetSize(width, height);
    if (runtime.Services().Get<Screen>() != nullptr) {
        Core::Log::Error("Screen: this runtime already has a Screen; the new one is not registered");
        return;
    }
    _runtime = &runtime;
    runtime.Services().Set<Screen>(this);
}

Screen::~Screen() {
    if (_runtime != nullptr) {
        _runtime->Services().Set<Screen>(nullptr);
    }
}

Screen* Screen::Find(const Scene::Runtime& runtime) {
    return runtime.Services().Get<Screen>();
}

void Screen::SetSize(int width, int height) {
    if (width < 1 || height < 1) {
        Core::Log::Warning("Screen: ignored the size " + std::to_string(width) + "x" +
                           std::to_string(height) + "; both sides must be at least 1 pixel");
        return;
    }
    _width = width;
    _height = height;
}

} // namespace Engine::Camera
