/*
 * Turns the UI draw list into batch quads at each BuildOverlay call. The constructor fills a
 * mapping context with the fonts and two callbacks, one for sprites and one for projection;
 * BuildOverlay then stores the drawable size, refreshes the overlay scale and passes each item
 * with that context to AppendItem. The projection callback reads the stored size, so the size must
 * be set before items are mapped.
 */
#include "engine/uirender/UiOverlay.h"

#include "engine/camera/Camera.h"
#include "engine/scene/DocumentStore.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/EventSystem.h"

namespace Engine::UiRender {

using Core::Vector3;

namespace {

std::filesystem::path SpriteFolderFor(const UiOverlayDesc& desc, const Scene::Runtime& runtime) {
    if (!desc.SpriteFolder.empty()) return desc.SpriteFolder;
    if (const auto* store = runtime.Services().Get<Scene::DocumentStore>()) return store->Root();
    return {};
}

} // namespace

// The sprite folder is read from _desc because desc has already been moved from; this relies on
// _desc being declared before _sprites.
UiOverlay::UiOverlay(Ui::EventSystem& events, Render::SceneRenderer& scene, UiOverlayDesc desc)
    : _events(events), _scene(scene), _desc(std::move(desc)),
      _sprites(scene.GetRenderer(), SpriteFolderFor(_desc, events.GetRuntime()), _desc.SpriteCacheCapacity) {
    Render::Renderer& renderer = scene.GetRenderer();
    _context.Regular = &renderer.RegularFont();
    _context.Bold = &renderer.BoldFont();
    _context.Sprite = [this](std::string_view path) { return _sprites.Get(path); };
    _context.Project = [this](Vector3 world) {
        return _desc.Project ? _desc.Project(world, _drawable) : ProjectWithMainCamera(world, _drawable);
    };
    _scene.AddOverlay(*this);
}

UiOverlay::~UiOverlay() {
    _scene.RemoveOverlay(*this);
}

std::optional<Vector3> UiOverlay::ProjectWithMainCamera(Vector3 world, Render::ScreenSize drawable) const {
    const Camera::Camera* camera = Camera::Camera::Main(_events.GetRuntime());
    if (camera == nullptr) return std::nullopt;
    // The camera measures pixels on the runtime's Screen, which the platform keeps at the drawable
    // size; scaling covers a Screen that lags behind a resize.
    const Vector3 screen = camera->WorldToScreenPoint(world);
    // With a 1920 wide drawable and a 960 wide Screen, sx is 2 and x = 100 becomes 200; z is a
    // depth and stays unscaled.
    const float sx = static_cast<float>(drawable.Width) / static_cast<float>(camera->PixelWidth());
    const float sy = static_cast<float>(drawable.Height) / static_cast<float>(camera->PixelHeight());
    return Vector3{screen.x * sx, screen.y * sy, screen.z};
}

void UiOverlay::BuildOverlay(Render::UiBatch& batch, Render::ScreenSize drawable) {
    _drawable = drawable;
    _stats = {};
    _sprites.BeginFrame();
    const Core::Vector2 ui = _events.ScreenSize();
    // A zero or negative UI size gives scale 1 instead of a division by zero.
    _context.OverlayScale = {ui.x > 0.0f ? static_cast<float>(drawable.Width) / ui.x : 1.0f,
                             ui.y > 0.0f ? static_cast<float>(drawable.Height) / ui.y : 1.0f};
    Ui::BuildDrawList(_events, _items);
    _stats.Items = static_cast<int>(_items.size());
    for (const Ui::UiDrawItem& item : _items) {
        if (AppendItem(item, _context, batch))
            ++_stats.Drawn;
        else
            ++_stats.Skipped;
    }
    _stats.Quads = batch.QuadCount();
}

} // namespace Engine::UiRender
