#pragma once
// UiOverlay: draws the UI of a Runtime through its SceneRenderer. Each frame (step 9) it builds the
// EventSystem's draw list and turns it into the renderer's 2D batch: world-space canvases first,
// projected with the main camera, then the overlay canvases in screen pixels (see UiBatchMapper.h).
// Images are rounded rectangles or their sprite (loaded through the renderer, cached by path);
// text uses the renderer's DejaVu Sans, regular or bold.
//
//   Render::SceneRenderer scene(renderer, platform, runtime);
//   UiRender::UiOverlay overlay(events, scene);   // adds itself to the scene's overlays
//
// It adds itself to the SceneRenderer and removes itself when destroyed: destroy it before the
// SceneRenderer and the EventSystem. Main thread only.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/render/SceneRenderer.h"
#include "engine/uirender/SpriteCache.h"
#include "engine/uirender/UiBatchMapper.h"
#include "engine/ui/UiDrawList.h"

namespace Engine::Ui {
class EventSystem;
}

namespace Engine::UiRender {

struct UiOverlayDesc {
    // Where sprite paths start; empty: the Runtime's DocumentStore folder, else the working folder.
    std::filesystem::path SpriteFolder{};
    std::size_t SpriteCacheCapacity = SpriteCache::DefaultCapacity;
    // World point to drawable pixels and depth (see UiMapContext::Project); unset: the Runtime's
    // main camera (Camera::Main), whose pixels are scaled to the drawable.
    std::function<std::optional<Core::Vector3>(Core::Vector3 world, Render::ScreenSize drawable)> Project{};
};

// What the last frame drew.
struct UiOverlayStats {
    int Items = 0;   // in the draw list
    int Drawn = 0;   // that added quads
    int Skipped = 0; // left out: behind the camera, no camera, too small or clear
    std::size_t Quads = 0;
};

class UiOverlay final : public Render::IOverlaySource {
public:
    UiOverlay(Ui::EventSystem& events, Render::SceneRenderer& scene, UiOverlayDesc desc = {});
    ~UiOverlay() override;
    UiOverlay(const UiOverlay&) = delete;
    UiOverlay& operator=(const UiOverlay&) = delete;

    void BuildOverlay(Render::UiBatch& batch, Render::ScreenSize drawable) override;

    const UiOverlayStats& Stats() const { return _stats; }
    SpriteCache& Sprites() { return _sprites; }

private:
    std::optional<Core::Vector3> ProjectWithMainCamera(Core::Vector3 world, Render::ScreenSize drawable) const;

    Ui::EventSystem& _events;
    Render::SceneRenderer& _scene;
    UiOverlayDesc _desc;
    SpriteCache _sprites;
    UiMapContext _context;
    Render::ScreenSize _drawable{0, 0};
    std::vector<Ui::UiDrawItem> _items; // reused from frame to frame
    UiOverlayStats _stats;
};

} // namespace Engine::UiRender
