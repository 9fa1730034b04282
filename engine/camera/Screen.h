#pragma once
// Screen: the size in pixels of the surface the cameras draw to, as the platform reports it. One
// per Runtime, registered as its service; whoever owns the platform loop makes it and keeps it up
// to date (SetSize when the drawable size changes). Cameras without one assume DefaultWidth ×
// DefaultHeight.
//
//   Engine::Camera::Screen screen(runtime, 1080, 1920);
//   screen.SetSize(platform.DrawableSize().Width, platform.DrawableSize().Height);

namespace Engine::Scene {
class Runtime;
}

namespace Engine::Camera {

class Screen {
public:
    static constexpr int DefaultWidth = 1280;
    static constexpr int DefaultHeight = 720;

    // Registers itself on `runtime`. A second Screen on the same runtime logs an error and stays
    // unregistered. Destroy it before the runtime.
    explicit Screen(Scene::Runtime& runtime, int width = DefaultWidth, int height = DefaultHeight);
    ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    // The Screen registered on `runtime`, or null.
    static Screen* Find(const Scene::Runtime& runtime);

    int Width() const { return _width; }
    int Height() const { return _height; }
    // Both sides must be at least 1 pixel; other sizes log a warning and are ignored.
    void SetSize(int width, int height);

private:
    Scene::Runtime* _runtime = nullptr;
    int _width = DefaultWidth;
    int _height = DefaultHeight;
};

} // namespace Engine::Camera
