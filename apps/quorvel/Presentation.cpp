#include "apps/quorvel/Presentation.h"

#include "apps/quorvel/Game.h"

namespace Quorvel::App {

Presentation::Presentation(Game& game, std::unique_ptr<Engine::Platform::IPlatform> platform)
    : _game(game), _platform(std::move(platform)) {}

Presentation::~Presentation() {
    _ui.reset();
    _scene.reset();
    _renderer.reset();
}

std::unique_ptr<Presentation> Presentation::Create(Game& game, Engine::Platform::PlatformDesc desc, std::string& error) {
    auto created = Engine::Platform::CreatePlatform(std::move(desc));
    if (!created.Platform) {
        error = created.Error;
        return nullptr;
    }
    std::unique_ptr<Presentation> presentation(new Presentation(game, std::move(created.Platform)));
    Engine::Platform::IPlatform& platform = *presentation->_platform;
    game.AttachPlatform(platform);
    platform.SetFlushHook([&game] {
        game.Rounds().RequestSave();
        game.Prefs().Flush();
    });
    if (platform.HasGraphics()) {
        auto renderer = Engine::Render::Renderer::Create();
        if (!renderer.Loaded) {
            error = "renderer: " + renderer.Error;
            return nullptr;
        }
        presentation->_renderer = std::move(renderer.Loaded);
        // Offscreen frames are pictures of exactly the asked size: a size the device cannot render
        // is refused now, not after a run that would write a grey or shrunken picture.
        if (platform.Backend() == Engine::Platform::PlatformBackend::Offscreen &&
            !presentation->_renderer->PrepareTarget(platform.DrawableSize(), error)) {
            error = "--screen: " + error;
            return nullptr;
        }
        presentation->_scene =
            std::make_unique<Engine::Render::SceneRenderer>(*presentation->_renderer, platform, game.GetRuntime());
        presentation->_ui = std::make_unique<Engine::UiRender::UiOverlay>(game.Events(), *presentation->_scene);
    }
    return presentation;
}

void Presentation::ApplySettings() {
    const auto& settings = _game.Settings();
    if (settings.VSyncCount != _appliedVsync) {
        _platform->SetVsync(settings.VSyncCount > 0);
        _appliedVsync = settings.VSyncCount;
    }
    // Without vertical sync the target rate paces the loop; with it, a 60 Hz display does.
    const int rate = settings.VSyncCount == 0 && settings.TargetFrameRate > 0 ? settings.TargetFrameRate : 60;
    if (rate != _appliedRate) {
        _platform->SetTargetFrameRate(rate);
        _appliedRate = rate;
    }
}

} // namespace Quorvel::App
