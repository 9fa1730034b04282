/*
 * Renders one picture of a scene document in a single call. Arguments are checked first; then the
 * runtime and its services are built and the scene is loaded, and only after that come the
 * offscreen platform, the renderer and the UI drawing. The frames tick at a fixed step, and the
 * last one carries the screenshot request. Every failure returns early with an error text, and the
 * Stage takes down whatever had been built by then.
 */
#include "engine/uirender/DocumentScreenshot.h"

#include <memory>
#include <optional>

#include "engine/anim/AnimTypes.h"
#include "engine/camera/CameraTypes.h"
#include "engine/camera/Screen.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/IPlatform.h"
#include "engine/platform/PlatformService.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/scene/DocumentStore.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiTypes.h"
#include "engine/uirender/UiConnection.h"
#include "engine/uirender/UiOverlay.h"
#include "engine/uirender/UiRenderTypes.h"

namespace Engine::UiRender {

namespace {

// A fixed step makes the simulated time depend on the frame count alone: 30 frames are half a
// second however long they take to run.
constexpr double FrameSeconds = 1.0 / 60.0;

// An empty result means the arguments are usable. The size is tested first, so when both are wrong
// only the size is reported.
std::string ArgumentProblem(int width, int height, int frames) {
    const auto side = [](int value) { return value >= 1 && value <= Platform::MaximumScreenSide; };
    if (!side(width) || !side(height))
        return "screenshot: the size must be 1 ... " + std::to_string(Platform::MaximumScreenSide) +
               " pixels a side, found " + std::to_string(width) + "x" + std::to_string(height);
    if (frames < 1) return "screenshot: at least 1 frame must run, found " + std::to_string(frames);
    return {};
}

// Everything of one picture, destroyed in reverse order: the GL users before the platform, every
// service before the runtime.
struct Stage {
    // Declared first and not reset in the destructor body, so it goes last, after the services
    // built on it.
    Scene::Runtime Runtime;
    std::optional<Scene::DocumentStore> Store;
    std::optional<Camera::Screen> Screen;
    std::optional<Physics::PhysicsWorld> Physics;
    std::optional<Ui::EventSystem> Events;
    std::unique_ptr<Platform::IPlatform> Platform;
    std::unique_ptr<Render::Renderer> Renderer;
    std::optional<Platform::PlatformService> Input;
    std::unique_ptr<UiConnection> Connection;
    std::optional<Render::SceneRenderer> Scene;
    std::optional<UiOverlay> Overlay;

    // The resets spell out the reverse of the declaration order; a new member needs its place in
    // both. Resetting an empty member does nothing, so this also serves a return halfway through
    // the setup.
    ~Stage() {
        Overlay.reset();
        Scene.reset();
        Connection.reset();
        Input.reset();
        Renderer.reset();
        Platform.reset();
        Events.reset();
        Physics.reset();
        Screen.reset();
        Store.reset();
    }
};

} // namespace

void RegisterScreenshotTypes(Scene::TypeRegistry& types) {
    Physics::RegisterPhysicsTypes(types);
    Render::RegisterRenderTypes(types);
    Ui::RegisterUiTypes(types);
    Anim::RegisterAnimTypes(types);
    Camera::RegisterCameraTypes(types);
    RegisterUiRenderTypes(types);
}

int RenderDocumentScreenshot(const std::filesystem::path& assets, const std::string& scenePath, int width, int height,
                             int frames, const std::filesystem::path& png, std::string& error) {
    error.clear();
    if (std::string problem = ArgumentProblem(width, height, frames); !problem.empty()) {
        error = std::move(problem);
        return ScreenshotFailed;
    }

    Stage stage;
    // Registered before the load, since the document's type names are looked up in this registry.
    RegisterScreenshotTypes(stage.Runtime.Types());
    stage.Store.emplace(stage.Runtime, assets);
    // The services the scene's components look for when they wake, sized as the picture.
    stage.Screen.emplace(stage.Runtime, width, height);
    stage.Physics.emplace(stage.Runtime);
    stage.Events.emplace(stage.Runtime);
    stage.Events->SetScreenSize({static_cast<float>(width), static_cast<float>(height)});
    // Loaded before the GL context exists: a broken document is reported the same with no GPU.
    auto loaded = stage.Store->LoadSceneInto(scenePath, stage.Runtime.ActiveScene());
    if (!loaded) {
        error = Scene::ProblemText(loaded.Problems());
        return ScreenshotFailed;
    }

    auto platform = Platform::CreatePlatform({.Backend = Platform::PlatformBackend::Offscreen,
                                              .Size = {width, height},
                                              .Vsync = false,
                                              .TargetFrameRate = 0});
    if (!platform.Platform) {
        error = "screenshot: no offscreen graphics: " + platform.Error;
        return ScreenshotNoGraphics;
    }
    // Locals declared after the stage are destroyed before it, so a platform left in the local
    // would go before the renderer that uses its context. Moving it in keeps the Stage's order.
    stage.Platform = std::move(platform.Platform);
    auto renderer = Render::Renderer::Create();
    if (!renderer.Loaded) {
        error = "screenshot: " + renderer.Error;
        return ScreenshotNoGraphics;
    }
    stage.Renderer = std::move(renderer.Loaded);
    stage.Input.emplace(*stage.Platform, stage.Runtime);
    stage.Connection = ConnectUi(*stage.Events, *stage.Platform);
    stage.Scene.emplace(*stage.Renderer, *stage.Platform, stage.Runtime);
    stage.Overlay.emplace(*stage.Events, *stage.Scene);

    // Starts at 1 because the tick after the request is the last frame: 30 frames are 29 plain
    // ticks and one written, and 1 frame skips the loop.
    for (int frame = 1; frame < frames; ++frame)
        stage.Runtime.Tick(FrameSeconds);
    // The request only marks the next rendered frame, so it has to precede the tick.
    stage.Scene->RequestScreenshot(png);
    stage.Runtime.Tick(FrameSeconds);
    // Still pending means no frame was rendered to take the request, so this is asked before the
    // error text, which concerns a picture that was attempted.
    if (stage.Scene->ScreenshotPending()) {
        error = "screenshot: the last frame was not rendered";
        return ScreenshotFailed;
    }
    if (!stage.Scene->LastScreenshotError().empty()) {
        error = "screenshot: " + stage.Scene->LastScreenshotError();
        return ScreenshotFailed;
    }
    return ScreenshotWritten;
}

} // namespace Engine::UiRender
