#pragma once
// A picture of a scene document with no display: an offscreen GL context, the renderer and its
// SceneRenderer, the UI drawn by a UiOverlay, over a Runtime whose DocumentStore reads `assets`.
// The engine's component types are registered (RegisterScreenshotTypes); game components are not,
// so the document may use engine components only.
//
//   std::string error;
//   if (RenderDocumentScreenshot("assets", "demo/demo_scene.json", 1280, 720, 30, "demo.png", error) != 0)
//       std::cerr << error << "\n";
//
// It runs `frames` frames of 1/60 s (the last one is written), so routines, tweens and water have
// moved on as they would in the game. Returns:
//   0  the PNG is written;
//   1  a bad argument (size, frame count), a problem in the document (file, JSON pointer and
//      message, one per line) or the PNG could not be written;
//   2  no graphics: no offscreen GLES 3 context, or the renderer could not start.
// `error` is set for every result but 0. At most one SDL platform may exist at a time.

#include <filesystem>
#include <string>

namespace Engine::Scene {
class TypeRegistry;
}

namespace Engine::UiRender {

// The component and struct types a screenshot document may use: physics, render, UI, animation,
// camera and this module's.
void RegisterScreenshotTypes(Scene::TypeRegistry& types);

inline constexpr int ScreenshotWritten = 0;
inline constexpr int ScreenshotFailed = 1;
inline constexpr int ScreenshotNoGraphics = 2;

int RenderDocumentScreenshot(const std::filesystem::path& assets, const std::string& scenePath, int width, int height,
                             int frames, const std::filesystem::path& png, std::string& error);

} // namespace Engine::UiRender
