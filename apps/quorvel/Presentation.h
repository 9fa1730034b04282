#pragma once
// What the player sees: the platform (window, offscreen context or nothing), the renderer drawing
// the game's runtime, and the glue that keeps the platform in step with the application settings.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/platform/IPlatform.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/uirender/UiOverlay.h"

namespace Quorvel::App {

class Game;

class Presentation {
public:
    // Creates the platform the description names; a renderer too when it has graphics. Null with
    // `error` set (naming what failed) when the platform or the renderer cannot be made.
    static std::unique_ptr<Presentation> Create(Game& game, Engine::Platform::PlatformDesc desc, std::string& error);
    ~Presentation();

    Engine::Platform::IPlatform& Platform() { return *_platform; }
    // Null headless.
    Engine::Render::SceneRenderer* Scene() { return _scene.get(); }

    // Brings vsync and the target frame rate in line with the application settings (a frame-rate
    // lock in a scene may change them at any frame).
    void ApplySettings();

private:
    Presentation(Game& game, std::unique_ptr<Engine::Platform::IPlatform> platform);

    Game& _game;
    std::unique_ptr<Engine::Platform::IPlatform> _platform;
    std::unique_ptr<Engine::Render::Renderer> _renderer;
    std::unique_ptr<Engine::Render::SceneRenderer> _scene;
    std::unique_ptr<Engine::UiRender::UiOverlay> _ui;
    int _appliedVsync = -2;
    int _appliedRate = -2;
};

} // namespace Quorvel::App
