#pragma once
// The renderer: OpenGL ES 3.0 only (the same shaders serve WebGL2). Needs a current GLES 3
// context (the platform's SdlPlatform gives one), stays on that thread and must be destroyed
// before the context (the platform) goes.
//
// A frame is recorded, then drawn at EndFrame in this order: shadow map (sun, soft PCF), sky
// gradient, lit meshes in instanced batches (one draw per mesh and pass, colours per instance),
// water, world-space labels, particles, 2D batches. Everything goes into a multisampled target
// (4x where the device allows) that is resolved once; a window gets a copy of the resolved frame.
//
//   auto created = Renderer::Create();
//   Renderer& r = *created.Loaded;
//   r.BeginFrame(platform.DrawableSize());
//   r.SetCamera(CameraView::LookAt({0, 18, -15}, {0, 0, 0}, 30, aspect));
//   r.DrawMesh(r.BuiltInMesh(MeshKind::Box), Matrix4::TRS(p, q, s), Color::Hex(0xE8C872));
//   r.DrawWater(water, time);
//   r.Draw2D(batch);
//   r.EndFrame(platform.HasWindow());
//   platform.Present();

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Matrix4.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/platform/ScreenSize.h"
#include "engine/render/CameraView.h"
#include "engine/render/Color.h"
#include "engine/render/Font.h"
#include "engine/render/FrameStats.h"
#include "engine/render/Image.h"
#include "engine/render/InstanceBatcher.h"
#include "engine/render/MeshData.h"
#include "engine/render/Particles.h"
#include "engine/render/UiBatch.h"
#include "engine/render/Water.h"

namespace Engine::Render {

using Platform::ScreenSize;

// A mesh the renderer holds; 0 is none.
struct MeshHandle {
    std::uint32_t Id = 0;
    bool IsValid() const { return Id != 0; }
    bool operator==(const MeshHandle&) const = default;
};

struct RendererDesc {
    int Samples = 4;          // MSAA samples; capped by the device, 1 turns it off
    int ShadowMapSize = 2048; // texels per side; 0 turns shadows off
    // Where DejaVuSans.ttf and DejaVuSans-Bold.ttf are (the build copies them to assets/fonts).
    std::filesystem::path FontDirectory{};
};

// The look of the light: bright, clean daylight by default.
struct LightingDesc {
    Core::Vector3 SunDirection{-0.45f, -1.0f, 0.55f}; // the way the light travels; normalised on use
    Color SunColor = Color::Hex(0xFFF4E0);
    float SunIntensity = 1.05f;
    Color SkyAmbient = Color::Hex(0xBFE3F5);    // hemisphere ambient from above
    Color GroundAmbient = Color::Hex(0x9BB0A0); // and from below
    float AmbientIntensity = 0.62f;
    Color SkyZenith = Color::Hex(0x7CC4EE);
    Color SkyHorizon = Color::Hex(0xE3F4FA);
    float ShadowStrength = 0.72f; // 0 none, 1 black
    float ShadowDistance = 70.0f; // world units around the focus that cast and receive shadows
    float FogStart = 60.0f;       // from the camera, world units
    float FogEnd = 220.0f;
    float FogStrength = 0.85f;
};

// Text on a quad in the world: a price over a tile, a name over a character.
struct WorldLabelDesc {
    std::string Text{};
    Core::Vector3 Position{}; // the label's centre
    float Height = 0.6f;      // world height of one line of text
    Color TextColor = Color::White();
    Color Background = Color::Clear(); // a rounded panel behind the text when not clear
    bool Bold = true;
    // Faces the camera (turns with it); otherwise uses Rotation (text along +x, up +y).
    bool Billboard = true;
    Core::Quaternion Rotation{};
};

class Renderer;

struct [[nodiscard]] RendererResult {
    std::unique_ptr<Renderer> Loaded; // null on error
    std::string Error;
};

class Renderer {
public:
    // Fails without a current GLES 3 context, when a shader does not build or a font is missing.
    static RendererResult Create(const RendererDesc& desc = {});
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // ---- Resources ----
    MeshHandle BuiltInMesh(MeshKind kind) const;
    // Uploads a mesh (flat-shaded like the primitives, or not). Empty meshes give an invalid handle.
    MeshHandle CreateMesh(const MeshData& mesh);
    TextureHandle CreateTexture(const Image& image);
    // An image file as a texture; an invalid handle and a logged error naming the file on failure.
    TextureHandle LoadTexture(const std::filesystem::path& path);
    void DestroyTexture(TextureHandle texture);
    Font& RegularFont() { return *_regular; }
    Font& BoldFont() { return *_bold; }

    // ---- One frame ----
    // Starts recording a frame of `target` pixels (the drawable size); sides beyond the device's
    // limit are clamped (with a warning, once).
    void BeginFrame(ScreenSize target);
    void SetCamera(const CameraView& camera);
    // Whether the frame shows a world even when nothing 3D was drawn into it (the sky). A frame with
    // neither (a loading screen) is only its 2D over the sky's horizon colour, with no shadow, sky
    // or multisampled passes: the cheapest picture a device can make, which is what the first frame
    // of a start needs. On by default; BeginFrame keeps the last setting.
    void SetShowsWorld(bool shows) { _showsWorld = shows; }
    void SetLighting(const LightingDesc& lighting);
    const LightingDesc& Lighting() const { return _lighting; }
    void DrawMesh(MeshHandle mesh, const Core::Matrix4& model, Color color, float emission = 0.0f,
                  bool castShadows = true, ShadingPass pass = ShadingPass::Lit);
    // The water surface for this frame (the last call wins); `time` in scaled game seconds.
    void DrawWater(const WaterDesc& water, float time);
    void DrawParticles(std::span<const ParticleInstance> particles);
    void DrawLabel(const WorldLabelDesc& label);
    // Copies the batch: the caller may clear and reuse it at once. Drawn in call order, over 3D.
    void Draw2D(const UiBatch& batch);
    // Draws the frame; with presentToWindow it is also copied to the default framebuffer (the
    // caller then swaps). The resolved frame stays readable until the next BeginFrame.
    void EndFrame(bool presentToWindow);

    const FrameStats& Stats() const { return _stats; }
    ScreenSize TargetSize() const { return _target; }
    int Samples() const { return _samples; }

    // ---- Reading the frame back (about 0.1 s with the PNG: on request only) ----
    // The last resolved frame, rows top first.
    Image ReadFrame() const;
    // False (with the reason) when the last frame was drawn smaller than asked (beyond the device's
    // limits), could not be drawn, or the file cannot be written in full.
    bool SaveScreenshot(const std::filesystem::path& path, std::string* error = nullptr) const;
    // Makes the offscreen targets for frames of `size` now: false, with the reason, when the device
    // cannot render that size (past its limits, or it cannot allocate them). For a run that must
    // produce frames of exactly that size (a screenshot), asked before the first frame.
    bool PrepareTarget(ScreenSize size, std::string& error);

    // Diagnostics: the shader's wave heights at world (x, z) points, read back through transform
    // feedback, to check the GPU surface against WaveHeight on the CPU.
    std::vector<float> WaveHeightsOnGpu(const WaterDesc& water, float time,
                                        std::span<const Core::Vector2> points);

    // The GL state; opaque outside the renderer's own sources.
    struct Impl;

private:
    explicit Renderer(std::unique_ptr<Impl> impl);
    void EndFlatFrame(bool presentToWindow);

    std::unique_ptr<Impl> _impl;
    std::unique_ptr<Font> _regular;
    std::unique_ptr<Font> _bold;
    LightingDesc _lighting;
    FrameStats _stats;
    ScreenSize _target{0, 0};
    int _samples = 1;
    bool _showsWorld = true;
};

// Where the build put the fonts (its assets/fonts folder).
std::filesystem::path DefaultFontDirectory();

} // namespace Engine::Render
