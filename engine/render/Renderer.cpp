/*
 * Records a frame's draw requests in CPU lists and turns them into OpenGL ES 3 calls in one go.
 * BeginFrame empties the lists, the Draw methods append to them, and EndFrame uploads the
 * instances and runs the passes: shadow map, sky, meshes, water, labels, particles, 2D, then the
 * resolve into a texture. Frames without world content take a shorter path through EndFlatFrame,
 * which also builds the world's shader programs one at a time. ReadFrame and SaveScreenshot read
 * the resolve texture, so they come after EndFrame. All of it shares the state in Impl and needs
 * the GL context current.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/render/GlUtil.h"
#include "engine/render/Shaders.h"

#ifndef QUORVEL_RENDER_FONT_DIR
#define QUORVEL_RENDER_FONT_DIR "assets/fonts"
#endif

namespace Engine::Render {

using Core::Matrix4;
using Core::Vector2;
using Core::Vector3;
using namespace Detail;

namespace {

using SteadyClock = std::chrono::steady_clock;

// Locations of the instance attributes (the mesh itself uses 0 and 1).
constexpr GLuint InstanceModelLocation = 2;
// A mat4 attribute takes four consecutive locations, one per column, so the model matrix fills 2
// to 5 and the colour can start no earlier than 6.
constexpr GLuint InstanceColorLocation = 6;
constexpr GLuint InstanceEmissionLocation = 7;
// Caps the water mesh at 513 x 513 vertices and 512 * 512 * 2 = 524288 triangles, whatever extent
// and cell size are asked for.
constexpr int MaximumWaterCells = 512;
// Labels are laid out at this one size and scaled to their world height by the matrix, so labels
// of different heights share one glyph atlas per font.
constexpr float LabelPixelSize = 64.0f;

// Turns a display-encoded colour into linear light with a 2.2 power, then applies the intensity:
// 0.5 becomes about 0.218, and with intensity 2 about 0.435. Scaling before the power would bend
// the intensity as well. Alpha is dropped.
Vector3 Linear(Color c, float intensity = 1.0f) {
    return {std::pow(c.r, 2.2f) * intensity, std::pow(c.g, 2.2f) * intensity,
            std::pow(c.b, 2.2f) * intensity};
}

void SetVector3(GLint location, Vector3 v) {
    glUniform3f(location, v.x, v.y, v.z);
}

// One mesh on the GPU. The vertex array remembers the index buffer and the attribute layout, so a
// draw binds only that and re-aims the instance attributes. Triangles serves the statistics alone.
struct GpuMesh {
    VertexArray Vao;
    Buffer Vertices;
    Buffer Indices;
    GLsizei IndexCount = 0;
    std::int64_t Triangles = 0;
};

// Uniforms of the lighting block, looked up once per program.
struct LightingUniforms {
    // GL ignores an upload to location -1, so a uniform that a program lacks, or that its compiler
    // removed, needs no test at the call site.
    GLint SunDirection = -1, SunColor = -1, SkyAmbient = -1, GroundAmbient = -1, CameraPosition = -1,
          FogColor = -1, Fog = -1, ShadowMatrix = -1, ShadowMap = -1, Shadow = -1;

    void Find(GLuint p) {
        SunDirection = glGetUniformLocation(p, "uSunDirection");
        SunColor = glGetUniformLocation(p, "uSunColor");
        SkyAmbient = glGetUniformLocation(p, "uSkyAmbient");
        GroundAmbient = glGetUniformLocation(p, "uGroundAmbient");
        CameraPosition = glGetUniformLocation(p, "uCameraPosition");
        FogColor = glGetUniformLocation(p, "uFogColor");
        Fog = glGetUniformLocation(p, "uFog");
        ShadowMatrix = glGetUniformLocation(p, "uShadowMatrix");
        ShadowMap = glGetUniformLocation(p, "uShadowMap");
        Shadow = glGetUniformLocation(p, "uShadow");
    }
};

// Shared by the water surface and the height probe, so SetWaveUniforms can feed both programs the
// same wave inputs.
struct WaveUniforms {
    GLint Permutation = -1, Time = -1, Level = -1, Dimension = -1, LayerCount = -1, LayerMotion = -1,
          LayerShape = -1;
    void Find(GLuint p) {
        Permutation = glGetUniformLocation(p, "uPermutation");
        Time = glGetUniformLocation(p, "uTime");
        Level = glGetUniformLocation(p, "uLevel");
        Dimension = glGetUniformLocation(p, "uDimension");
        LayerCount = glGetUniformLocation(p, "uLayerCount");
        LayerMotion = glGetUniformLocation(p, "uLayerMotion");
        LayerShape = glGetUniformLocation(p, "uLayerShape");
    }
};

struct RecordedUi {
    std::vector<UiVertex> Vertices;
    std::vector<std::uint32_t> Indices;
    std::vector<UiDrawCommand> Commands;
    void Clear() {
        Vertices.clear();
        Indices.clear();
        Commands.clear();
    }
};

} // namespace

struct Renderer::Impl {
    // Programs and their uniforms.
    Program MeshProgram, ShadowProgram, SkyProgram, WaterProgram, ProbeProgram, ParticleProgram, UiProgram;
    // The world's programs are built after the first frame (which needs only the 2D one): one a
    // flat frame while a loading screen shows, or all at once before the first world frame.
    std::size_t ProgramsBuilt = 0; // of WorldPrograms
    // Counts finished flat frames. The first builds no program; if only flat frames follow, the
    // second to the seventh build one each.
    std::int64_t FlatFrames = 0;
    // Sticky: once a program has been refused, no later frame tries again and each one is drawn
    // flat.
    bool WorldProgramsFailed = false;
    std::string WorldProgramsError;
    LightingUniforms MeshLighting, WaterLighting;
    GLint MeshViewProjection = -1, MeshUnlit = -1, ShadowViewProjection = -1;
    GLint SkyInverse = -1, SkyCamera = -1, SkyZenith = -1, SkyHorizon = -1, SkySun = -1;
    WaveUniforms WaterWaves, ProbeWaves;
    GLint WaterGridOrigin = -1, WaterCellSize = -1, WaterViewProjection = -1, WaterDeep = -1, WaterCrest = -1,
          WaterCrestHeight = -1, WaterFoam = -1, WaterFoamWidth = -1, WaterShoreCount = -1, WaterShores = -1;
    GLint ParticleViewProjection = -1, ParticleRight = -1, ParticleUp = -1;
    GLint UiTransform = -1, UiTextureUnit = -1;

    // Meshes and instances.
    std::vector<GpuMesh> Meshes; // handle id - 1
    // Indexed by MeshKind's numeric value. Create fills it with ids 1 to 6, so the first mesh made
    // by CreateMesh gets id 7.
    MeshHandle BuiltIn[MeshKindCount];
    InstanceBatcher Batcher;
    Buffer InstanceBuffer;
    GLsizeiptr InstanceCapacity = 0;

    // Targets.
    Framebuffer MsaaTarget, ResolveTarget, ShadowTarget;
    Renderbuffer MsaaColor, MsaaDepth;
    Texture ResolveColor, ShadowMap;
    // The size the targets hold now; zero means none are usable, which makes EnsureTargets try
    // again.
    ScreenSize TargetSize{0, 0};
    int ShadowSize = 0;
    // True from the end of a drawn frame until the next BeginFrame; ReadFrame returns an empty
    // image otherwise.
    bool FrameReadable = false;
    // Why this frame is not the size asked for, or could not be drawn at all; empty when it is.
    std::string TargetError;

    // Water.
    VertexArray WaterVao;
    Buffer WaterVertices, WaterIndices;
    int WaterCells = 0;
    GLsizei WaterIndexCount = 0;
    Texture Permutation;
    bool HasWater = false;
    WaterDesc Water;
    float WaterTime = 0.0f;

    // Particles, labels, 2D.
    VertexArray ParticleVao, EmptyVao, UiVao;
    Buffer ParticleBuffer, UiVertices, UiIndices;
    std::vector<float> Particles; // x, y, z, size, rgba8 as bits
    std::vector<WorldLabelDesc> Labels; // the frame's are the first LabelCount
    std::size_t LabelCount = 0;
    RecordedUi Ui;
    UiBatch LabelBatch;

    // Textures.
    std::vector<Texture> Textures; // handle id - 1; empty slots free
    Texture White;
    // Keyed by font id and pixel size; entries are added on first use and stay as long as the
    // renderer.
    std::map<std::pair<std::uint64_t, int>, Texture> GlyphTextures;

    CameraView Camera;
    SteadyClock::time_point FrameStart, EndFrameStart;
    int Samples = 1;
    int MaximumTargetSide = 4096;
    std::vector<GLintptr> BatchOffsets; // kept across frames: no allocation once warm
    bool WarnedLayers = false, WarnedShores = false, WarnedSize = false, WarnedTarget = false;
};

std::filesystem::path DefaultFontDirectory() {
    return QUORVEL_RENDER_FONT_DIR;
}

Renderer::Renderer(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}

// Defined here because destroying the unique_ptr needs Impl to be a complete type, and the struct
// is defined above.
Renderer::~Renderer() = default;

namespace {

// Fills a mesh's buffers and records its attribute layout in its vertex array. The mesh data is
// uploaded once; instance attributes 2 to 7 are enabled here but have no pointers yet, so
// PointInstances must run before the first draw.
void SetupMeshVao(GpuMesh& mesh, const MeshData& data, GLuint instanceBuffer) {
    mesh.Vao.Reset(GenVertexArray());
    mesh.Vertices.Reset(GenBuffer());
    mesh.Indices.Reset(GenBuffer());
    glBindVertexArray(mesh.Vao.Get());
    glBindBuffer(GL_ARRAY_BUFFER, mesh.Vertices.Get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.Vertices.size() * sizeof(Vertex)),
                 data.Vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, Position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, Normal)));
    // The element buffer binding is part of the vertex array's state, so it has to happen while
    // the array is bound. The GL_ARRAY_BUFFER binding is captured by each glVertexAttribPointer
    // call instead.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.Indices.Get());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.Indices.size() * sizeof(std::uint32_t)), data.Indices.data(),
                 GL_STATIC_DRAW);
    // Instance attributes: pointers are set per batch (their offsets change), divisors once here.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // A divisor of 1 moves the attribute on once per instance and not per vertex: all vertices of
    // instance 5 read record 5 of the slice.
    for (GLuint i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(InstanceModelLocation + i);
        glVertexAttribDivisor(InstanceModelLocation + i, 1);
    }
    glEnableVertexAttribArray(InstanceColorLocation);
    glVertexAttribDivisor(InstanceColorLocation, 1);
    glEnableVertexAttribArray(InstanceEmissionLocation);
    glVertexAttribDivisor(InstanceEmissionLocation, 1);
    glBindVertexArray(0);
    mesh.IndexCount = static_cast<GLsizei>(data.Indices.size());
    mesh.Triangles = static_cast<std::int64_t>(data.TriangleCount());
}

// Aims the bound vertex array's instance attributes at one batch's slice of the shared buffer.
// Core ES 3 has no draw call that takes a first instance, so the start goes into the pointers. The
// mesh's array must be bound first, since it stores them.
void PointInstances(GLuint instanceBuffer, GLintptr offset) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const auto at = [offset](std::size_t field) {
        return reinterpret_cast<void*>(offset + static_cast<GLintptr>(field));
    };
    for (GLuint i = 0; i < 4; ++i)
        glVertexAttribPointer(InstanceModelLocation + i, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                              at(offsetof(InstanceData, Model) + 16 * i));
    glVertexAttribPointer(InstanceColorLocation, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(InstanceData),
                          at(offsetof(InstanceData, Color)));
    glVertexAttribPointer(InstanceEmissionLocation, 1, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                          at(offsetof(InstanceData, Emission)));
}

// Creates a texture with a single level and leaves it bound to the active unit, which callers rely
// on to set more parameters. Null pixels only reserve the storage. With one level the filter must
// be one that reads no mipmaps, or the texture is incomplete. The caller owns the returned name.
GLuint MakeTexture2D(GLint internalFormat, int w, int h, GLenum format, GLenum type, const void* pixels,
                     GLint filter) {
    const GLuint t = GenTexture();
    glBindTexture(GL_TEXTURE_2D, t);
    // Rows are tightly packed. With GL's default alignment of 4, a one-byte-per-pixel atlas 101
    // wide would be read in steps of 104 bytes and come out sheared.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, w, h, 0, format, type, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

// ---- The world's programs, built after the first frame -------------------------------------------

struct WorldProgram {
    const char* Name;
    const std::string* Vertex;
    const std::string* Fragment;
    // A pointer to member, because the table is constant and shared while the program belongs to
    // one renderer.
    Program Renderer::Impl::*Target;
    const char* const* Feedback = nullptr;
    int FeedbackCount = 0;
};
const char* const ProbeVaryings[] = {"vHeight"};
// Built in this order, with ProgramsBuilt as the index of the next one.
const WorldProgram WorldPrograms[] = {
    {"mesh", &Shaders::MeshVertex, &Shaders::MeshFragment, &Renderer::Impl::MeshProgram},
    {"shadow", &Shaders::ShadowVertex, &Shaders::ShadowFragment, &Renderer::Impl::ShadowProgram},
    {"sky", &Shaders::SkyVertex, &Shaders::SkyFragment, &Renderer::Impl::SkyProgram},
    {"water", &Shaders::WaterVertex, &Shaders::WaterFragment, &Renderer::Impl::WaterProgram},
    {"wave probe", &Shaders::WaveProbeVertex, &Shaders::WaveProbeFragment, &Renderer::Impl::ProbeProgram,
     ProbeVaryings, 1},
    {"particles", &Shaders::ParticleVertex, &Shaders::ParticleFragment, &Renderer::Impl::ParticleProgram},
};
constexpr std::size_t WorldProgramCount = std::size(WorldPrograms);

void FindWorldUniforms(Renderer::Impl& r) {
    const GLuint mesh = r.MeshProgram.Get();
    r.MeshLighting.Find(mesh);
    r.MeshViewProjection = glGetUniformLocation(mesh, "uViewProjection");
    r.MeshUnlit = glGetUniformLocation(mesh, "uUnlit");
    r.ShadowViewProjection = glGetUniformLocation(r.ShadowProgram.Get(), "uViewProjection");
    const GLuint sky = r.SkyProgram.Get();
    r.SkyInverse = glGetUniformLocation(sky, "uInverseViewProjection");
    r.SkyCamera = glGetUniformLocation(sky, "uCameraPosition");
    r.SkyZenith = glGetUniformLocation(sky, "uZenith");
    r.SkyHorizon = glGetUniformLocation(sky, "uHorizon");
    r.SkySun = glGetUniformLocation(sky, "uSunDirection");
    const GLuint water = r.WaterProgram.Get();
    r.WaterLighting.Find(water);
    r.WaterWaves.Find(water);
    r.ProbeWaves.Find(r.ProbeProgram.Get());
    r.WaterGridOrigin = glGetUniformLocation(water, "uGridOrigin");
    r.WaterCellSize = glGetUniformLocation(water, "uCellSize");
    r.WaterViewProjection = glGetUniformLocation(water, "uViewProjection");
    r.WaterDeep = glGetUniformLocation(water, "uDeep");
    r.WaterCrest = glGetUniformLocation(water, "uCrest");
    r.WaterCrestHeight = glGetUniformLocation(water, "uCrestHeight");
    r.WaterFoam = glGetUniformLocation(water, "uFoam");
    r.WaterFoamWidth = glGetUniformLocation(water, "uFoamWidth");
    r.WaterShoreCount = glGetUniformLocation(water, "uShoreCount");
    r.WaterShores = glGetUniformLocation(water, "uShores");
    const GLuint particles = r.ParticleProgram.Get();
    r.ParticleViewProjection = glGetUniformLocation(particles, "uViewProjection");
    r.ParticleRight = glGetUniformLocation(particles, "uCameraRight");
    r.ParticleUp = glGetUniformLocation(particles, "uCameraUp");
}

// Builds up to `count` of the world's programs that are still to be built; true once all are.
// A program the device refuses is reported once, and the world is then not drawn.
bool BuildWorldPrograms(Renderer::Impl& r, std::size_t count) {
    if (r.WorldProgramsFailed) return false;
    // A flat frame passes 1; a frame that needs the world at once passes the full number and
    // finishes what is left. With two built and a count of 6, the loop stops after four more.
    for (; count > 0 && r.ProgramsBuilt < WorldProgramCount; --count) {
        const WorldProgram& b = WorldPrograms[r.ProgramsBuilt];
        ProgramResult built = BuildProgram(b.Name, *b.Vertex, *b.Fragment, b.Feedback, b.FeedbackCount);
        if (built.Program == 0) {
            r.WorldProgramsFailed = true;
            r.WorldProgramsError = built.Error;
            Core::Log::Error("renderer: " + built.Error + "; the world is not drawn, only the 2D over it");
            return false;
        }
        (r.*b.Target).Reset(built.Program);
        if (++r.ProgramsBuilt == WorldProgramCount) FindWorldUniforms(r);
    }
    return r.ProgramsBuilt == WorldProgramCount;
}

} // namespace

// Sets up what does not depend on the frame's size: the 2D program, primitive meshes, vertex
// layouts, shadow map, device limits and fonts. Offscreen targets wait for EnsureTargets and the
// world's programs for BuildWorldPrograms. On failure Error is set and Loaded is not.
RendererResult Renderer::Create(const RendererDesc& desc) {
    RendererResult result;
    // glGetString returns null when no context is current. Comparing 11 characters accepts any 3.x
    // version and turns away ES 2 and desktop GL, whose version string starts with a number.
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (version == nullptr || std::strncmp(version, "OpenGL ES 3", 11) != 0) {
        result.Error = std::string("renderer: needs a current OpenGL ES 3 context (found ") +
                       (version ? version : "none") + ")";
        return result;
    }
    auto impl = std::make_unique<Impl>();
    Impl& r = *impl;

    // Built now because even a flat frame draws with it. Its failure ends Create, whereas a
    // refused world program still leaves the 2D.
    ProgramResult ui = BuildProgram("ui", Shaders::UiVertex, Shaders::UiFragment);
    if (ui.Program == 0) {
        result.Error = "renderer: " + ui.Error;
        return result;
    }
    r.UiProgram.Reset(ui.Program);
    r.UiTransform = glGetUniformLocation(r.UiProgram.Get(), "uTransform");
    r.UiTextureUnit = glGetUniformLocation(r.UiProgram.Get(), "uTexture");

    r.InstanceBuffer.Reset(GenBuffer());
    for (int k = 0; k < MeshKindCount; ++k) {
        GpuMesh gpu;
        SetupMeshVao(gpu, MakeMesh(static_cast<MeshKind>(k)), r.InstanceBuffer.Get());
        r.Meshes.push_back(std::move(gpu));
        r.BuiltIn[k] = MeshHandle{static_cast<std::uint32_t>(r.Meshes.size())};
    }

    // The noise permutation for the water's vertex shader.
    r.Permutation.Reset(
        MakeTexture2D(GL_R8UI, 256, 1, GL_RED_INTEGER, GL_UNSIGNED_BYTE, NoisePermutation(), GL_NEAREST));
    const std::uint32_t white = 0xFFFFFFFFu;
    r.White.Reset(MakeTexture2D(GL_RGBA8, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &white, GL_NEAREST));

    r.EmptyVao.Reset(GenVertexArray());
    r.ParticleVao.Reset(GenVertexArray());
    r.ParticleBuffer.Reset(GenBuffer());
    // One record is five floats, 20 bytes: position and size as attribute 0, then the packed
    // colour at byte 16. Both advance per instance, so the four corners of a sprite read the same
    // record.
    glBindVertexArray(r.ParticleVao.Get());
    glBindBuffer(GL_ARRAY_BUFFER, r.ParticleBuffer.Get());
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
    glVertexAttribDivisor(0, 1);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, 5 * sizeof(float),
                          reinterpret_cast<void*>(4 * sizeof(float)));
    glVertexAttribDivisor(1, 1);

    r.UiVao.Reset(GenVertexArray());
    r.UiVertices.Reset(GenBuffer());
    r.UiIndices.Reset(GenBuffer());
    glBindVertexArray(r.UiVao.Get());
    glBindBuffer(GL_ARRAY_BUFFER, r.UiVertices.Get());
    // Stored in the vertex array along with the attribute pointers. Later uploads give the same
    // two buffers new contents, so this setup is needed only once.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, r.UiIndices.Get());
    const auto field = [](std::size_t offset) { return reinterpret_cast<void*>(offset); };
    const GLsizei stride = sizeof(UiVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, field(offsetof(UiVertex, X)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, field(offsetof(UiVertex, U)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, field(offsetof(UiVertex, Fill)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, field(offsetof(UiVertex, LocalX)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, stride, field(offsetof(UiVertex, HalfW)));
    glEnableVertexAttribArray(5);
    glVertexAttribPointer(5, 2, GL_FLOAT, GL_FALSE, stride, field(offsetof(UiVertex, Radius)));
    glEnableVertexAttribArray(6);
    glVertexAttribPointer(6, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, field(offsetof(UiVertex, Border)));
    glEnableVertexAttribArray(7);
    glVertexAttribPointer(7, 1, GL_FLOAT, GL_FALSE, stride, field(offsetof(UiVertex, Mode)));
    glBindVertexArray(0);

    // Shadow map: a depth texture compared in the sampler, linear for 2 x 2 hardware PCF per tap.
    if (desc.ShadowMapSize > 0) {
        GLint maxSize = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
        // The inner max keeps the clamp's bounds in order if a device reports less than 256. A
        // request for 8192 with a limit of 4096 gives 4096, and one for 100 gives 256.
        r.ShadowSize = std::clamp(desc.ShadowMapSize, 256, std::max(256, static_cast<int>(maxSize)));
        r.ShadowMap.Reset(MakeTexture2D(GL_DEPTH_COMPONENT24, r.ShadowSize, r.ShadowSize, GL_DEPTH_COMPONENT,
                                        GL_UNSIGNED_INT, nullptr, GL_LINEAR));
        // Acts on the shadow map, which MakeTexture2D left bound. A lookup then returns a
        // comparison, 1 where the reference depth is not farther than the stored one.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        r.ShadowTarget.Reset(GenFramebuffer());
        glBindFramebuffer(GL_FRAMEBUFFER, r.ShadowTarget.Get());
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, r.ShadowMap.Get(), 0);
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Core::Log::Warning("renderer: the shadow map target is incomplete; drawing without shadows");
            r.ShadowSize = 0;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    GLint maxSide = 4096;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSide);
    GLint maxTexture = 4096;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    // A frame needs both a renderbuffer and a texture of its size, so the smaller limit rules:
    // 16384 and 8192 give 8192. The 4096 set before each query stands if GL writes nothing.
    r.MaximumTargetSide = std::max(64, static_cast<int>(std::min(maxSide, maxTexture)));
    GLint maxSamples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    r.Samples = std::clamp(desc.Samples, 1, std::max(1, static_cast<int>(maxSamples)));

    const std::filesystem::path fonts =
        desc.FontDirectory.empty() ? DefaultFontDirectory() : desc.FontDirectory;
    FontResult regular = Font::Load(fonts / "DejaVuSans.ttf");
    if (!regular.Loaded) {
        result.Error = "renderer: " + regular.Error;
        return result;
    }
    FontResult bold = Font::Load(fonts / "DejaVuSans-Bold.ttf");
    if (!bold.Loaded) {
        result.Error = "renderer: " + bold.Error;
        return result;
    }

    result.Loaded.reset(new Renderer(std::move(impl)));
    result.Loaded->_regular = std::move(regular.Loaded);
    result.Loaded->_bold = std::move(bold.Loaded);
    result.Loaded->_samples = result.Loaded->_impl->Samples;
    return result;
}

// ---- Resources ----

MeshHandle Renderer::BuiltInMesh(MeshKind kind) const {
    const int k = static_cast<int>(kind);
    return k >= 0 && k < MeshKindCount ? _impl->BuiltIn[k] : MeshHandle{};
}

// Refuses an empty mesh or an index past the end before anything reaches the GPU: with 4 vertices
// the index 3 passes and 4 does not. Ids are given out in order and no method here takes a mesh
// away, so a handle keeps its meaning.
MeshHandle Renderer::CreateMesh(const MeshData& mesh) {
    if (mesh.Indices.empty() || mesh.Vertices.empty()) return {};
    for (std::uint32_t index : mesh.Indices) {
        if (index >= mesh.Vertices.size()) {
            Core::Log::Error("renderer: CreateMesh: index " + std::to_string(index) + " past the " +
                             std::to_string(mesh.Vertices.size()) + " vertices");
            return {};
        }
    }
    GpuMesh gpu;
    SetupMeshVao(gpu, mesh, _impl->InstanceBuffer.Get());
    _impl->Meshes.push_back(std::move(gpu));
    return MeshHandle{static_cast<std::uint32_t>(_impl->Meshes.size())};
}

// Expects tightly packed RGBA: a 2 x 2 image must hold exactly 16 bytes, and anything else returns
// a default handle before a GL object is made. The product is taken in size_t so that large sides
// do not overflow int.
TextureHandle Renderer::CreateTexture(const Image& image) {
    if (image.Empty() || image.Pixels.size() != static_cast<std::size_t>(image.Width) *
                                                    static_cast<std::size_t>(image.Height) * 4)
        return {};
    Texture texture(MakeTexture2D(GL_RGBA8, image.Width, image.Height, GL_RGBA, GL_UNSIGNED_BYTE,
                                  image.Pixels.data(), GL_LINEAR));
    // The mipmapped filter replaces the plain one here, together with the levels it needs. Both
    // calls act on the texture still bound.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glGenerateMipmap(GL_TEXTURE_2D);
    auto& textures = _impl->Textures;
    // The first slot freed by DestroyTexture is used again. An id can therefore come to mean
    // another picture, and a handle has to be dropped once its texture is destroyed.
    for (std::size_t i = 0; i < textures.size(); ++i) {
        if (!textures[i]) {
            textures[i] = std::move(texture);
            return TextureHandle{static_cast<std::uint32_t>(i + 1)};
        }
    }
    textures.push_back(std::move(texture));
    return TextureHandle{static_cast<std::uint32_t>(textures.size())};
}

TextureHandle Renderer::LoadTexture(const std::filesystem::path& path) {
    ImageResult loaded = LoadImage(path);
    if (!loaded.Loaded) {
        Core::Log::Error("renderer: " + loaded.Error);
        return {};
    }
    return CreateTexture(*loaded.Loaded);
}

// Empties the slot but leaves it in place, because erasing it would shift the index, and so the
// id, of each later texture. 2D commands already recorded with the texture are skipped by
// DrawUiGeometry.
void Renderer::DestroyTexture(TextureHandle texture) {
    if (texture.Id == 0 || texture.Id > _impl->Textures.size()) return;
    _impl->Textures[texture.Id - 1].Reset();
}

// ---- Recording ----

void Renderer::BeginFrame(ScreenSize target) {
    // Empties the lists, so this has to come before the frame's Draw calls. The lighting is kept
    // from earlier frames, while the camera goes back to a default view.
    Impl& r = *_impl;
    r.FrameStart = SteadyClock::now();
    r.Batcher.Clear();
    r.Particles.clear();
    r.LabelCount = 0;
    r.Ui.Clear();
    r.HasWater = false;
    r.FrameReadable = false;
    _stats = FrameStats{};
    // A size the device cannot hold is cut down and the frame is drawn anyway: 10000 x 2000 with a
    // limit of 8192 becomes 8192 x 2000. TargetError still records it, for SaveScreenshot.
    _target = {std::clamp(target.Width, 1, r.MaximumTargetSide),
               std::clamp(target.Height, 1, r.MaximumTargetSide)};
    r.TargetError.clear();
    if (_target.Width != target.Width || _target.Height != target.Height)
        r.TargetError = "a " + Platform::ToString(target) + " frame is beyond this device's " +
                        std::to_string(r.MaximumTargetSide) + " pixels per side";
    if ((_target.Width != target.Width || _target.Height != target.Height) &&
        !std::exchange(r.WarnedSize, true))
        Core::Log::Warning("renderer: a " + Platform::ToString(target) + " frame is beyond this device's " +
                           std::to_string(r.MaximumTargetSide) + " pixels per side; drawing " +
                           Platform::ToString(_target));
    // Taken from the clamped size, whose height is at least 1, so there is no division by zero.
    // SetCamera has to come after this call, or the default view below replaces it.
    const float aspect = static_cast<float>(_target.Width) / static_cast<float>(_target.Height);
    r.Camera = CameraView::LookAt({0, 20, -18}, {0, 0, 0}, 30.0f, aspect);
}

void Renderer::SetCamera(const CameraView& camera) {
    _impl->Camera = camera;
}

void Renderer::SetLighting(const LightingDesc& lighting) {
    _lighting = lighting;
}

// Queues one instance; nothing is drawn yet. The key holds what must be equal within an instanced
// draw: the mesh, the pass and the shadow flag. Matrix, colour and emission vary per instance.
// Checking the id here lets EndFrame index Meshes without a test.
void Renderer::DrawMesh(MeshHandle mesh, const Matrix4& model, Color color, float emission, bool castShadows,
                        ShadingPass pass) {
    if (mesh.Id == 0 || mesh.Id > _impl->Meshes.size()) return;
    _impl->Batcher.Add(BatchKey{mesh.Id, pass, castShadows}, model, color, emission);
}

void Renderer::DrawWater(const WaterDesc& water, float time) {
    _impl->Water = water;
    _impl->WaterTime = time;
    _impl->HasWater = true;
}

// Appends five floats per particle, the layout Create gave the particle array. The colour's four
// bytes are copied into a float slot unchanged, as a numeric conversion would alter them.
void Renderer::DrawParticles(std::span<const ParticleInstance> particles) {
    auto& out = _impl->Particles;
    for (const ParticleInstance& p : particles) {
        const std::uint32_t rgba = PackRgba8(p.Tint);
        float bits = 0.0f;
        std::memcpy(&bits, &rgba, sizeof(bits));
        out.insert(out.end(), {p.Position.x, p.Position.y, p.Position.z, p.Size, bits});
    }
}

void Renderer::DrawLabel(const WorldLabelDesc& label) {
    // Written as a negation so that a NaN height is refused too.
    if (label.Text.empty() || !(label.Height > 0.0f)) return;
    // Slots past LabelCount keep last frames' labels: assigning over one reuses its text's storage.
    Impl& r = *_impl;
    if (r.LabelCount < r.Labels.size())
        r.Labels[r.LabelCount] = label;
    else
        r.Labels.push_back(label);
    ++r.LabelCount;
}

// Joins a batch to the frame's geometry. Its indices count from its own first vertex, so they are
// shifted: after a batch of 4 vertices and 6 indices, the next one's index 0 becomes 4 and its
// FirstIndex 0 becomes 6. Later batches are drawn over earlier ones.
void Renderer::Draw2D(const UiBatch& batch) {
    RecordedUi& ui = _impl->Ui;
    const auto vertexBase = static_cast<std::uint32_t>(ui.Vertices.size());
    const auto indexBase = static_cast<std::uint32_t>(ui.Indices.size());
    ui.Vertices.insert(ui.Vertices.end(), batch.Vertices().begin(), batch.Vertices().end());
    for (std::uint32_t index : batch.Indices())
        ui.Indices.push_back(index + vertexBase);
    for (UiDrawCommand command : batch.Commands()) {
        command.FirstIndex += indexBase;
        ui.Commands.push_back(command);
    }
}

// ---- Drawing ----

namespace {

// False when the device cannot make targets of that size (out of memory, past a limit it does not
// report): the frame is then not readable, and the next frame tries again.
bool EnsureTargets(Renderer::Impl& r, ScreenSize size) {
    if (r.TargetSize == size && r.MsaaTarget) return true;
    r.TargetSize = size;
    if (!r.MsaaTarget) {
        r.MsaaTarget.Reset(GenFramebuffer());
        r.ResolveTarget.Reset(GenFramebuffer());
        r.MsaaColor.Reset(GenRenderbuffer());
        r.MsaaDepth.Reset(GenRenderbuffer());
    }
    glBindRenderbuffer(GL_RENDERBUFFER, r.MsaaColor.Get());
    // A sample count of 0 asks for single-sampled storage when multisampling is off. The colour
    // format has to equal that of the resolve texture, as ES 3 resolves only between equal
    // formats.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, r.Samples > 1 ? r.Samples : 0, GL_RGBA8, size.Width,
                                     size.Height);
    glBindRenderbuffer(GL_RENDERBUFFER, r.MsaaDepth.Get());
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, r.Samples > 1 ? r.Samples : 0, GL_DEPTH24_STENCIL8,
                                     size.Width, size.Height);
    glBindFramebuffer(GL_FRAMEBUFFER, r.MsaaTarget.Get());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, r.MsaaColor.Get());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              r.MsaaDepth.Get());
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

    r.ResolveColor.Reset(
        MakeTexture2D(GL_RGBA8, size.Width, size.Height, GL_RGBA, GL_UNSIGNED_BYTE, nullptr, GL_NEAREST));
    glBindFramebuffer(GL_FRAMEBUFFER, r.ResolveTarget.Get());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, r.ResolveColor.Get(), 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) complete = false;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        // Forgetting the size defeats the early return above, so the next call tries again.
        r.TargetSize = {0, 0};
        r.TargetError = "the device cannot make a " + Platform::ToString(size) +
                        " offscreen target (its framebuffer is incomplete)";
    }
    return complete;
}

// World -> light clip space for a box of `radius` around `centre`, snapped to whole shadow texels
// so the shadows do not shimmer as the camera moves.
Matrix4 SunMatrix(Vector3 sunDirection, Vector3 centre, float radius, int texels) {
    // LookAt needs an up vector that is not parallel to the view direction. A sun nearly overhead,
    // such as (0, -1, 0), takes the forward axis instead.
    const Vector3 up = std::fabs(sunDirection.y) > 0.99f ? Vector3::Forward() : Vector3::Up();
    // Rotation alone, seen from the origin: it does not move with the camera, which gives the
    // snapping a fixed grid.
    const Matrix4 view0 = Matrix4::LookAt(Vector3::Zero(), sunDirection, up);
    Vector3 c = view0.MultiplyPoint3x4(centre);
    // One shadow texel in world units. With radius 32 and 2048 texels it is 64 / 2048 = 0.03125,
    // and an x of 1.05 snaps down to 33 texels, 1.03125. Depth stays unsnapped, as it does not
    // shift the texel grid.
    const float texel = 2.0f * radius / static_cast<float>(texels);
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    const Matrix4 inverse = view0.Inverse();
    const Vector3 snapped = inverse.MultiplyPoint3x4(c);
    // The eye backs off three radii and the far plane is at six, so the centre lies about midway
    // in depth and casters outside the box towards the sun are still caught.
    const Vector3 eye = snapped - sunDirection * (radius * 3.0f);
    const Matrix4 view = Matrix4::LookAt(eye, snapped, up);
    const Matrix4 projection = Matrix4::Ortho(-radius, radius, -radius, radius, 0.1f, radius * 6.0f);
    return projection * view;
}

void SetLightingUniforms(const LightingUniforms& u, const LightingDesc& l, const CameraView& camera,
                         const Matrix4& shadowMatrix, float shadowTexel, float shadowStrength) {
    SetVector3(u.SunDirection, l.SunDirection.Normalized());
    SetVector3(u.SunColor, Linear(l.SunColor, l.SunIntensity));
    SetVector3(u.SkyAmbient, Linear(l.SkyAmbient, l.AmbientIntensity));
    SetVector3(u.GroundAmbient, Linear(l.GroundAmbient, l.AmbientIntensity));
    SetVector3(u.CameraPosition, camera.Position);
    SetVector3(u.FogColor, Linear(l.SkyHorizon));
    // Keeps the end past the start when the two are equal or swapped: start 50 and end 40 are sent
    // as 50 and 50.01.
    glUniform3f(u.Fog, l.FogStart, std::max(l.FogEnd, l.FogStart + 0.01f), l.FogStrength);
    glUniformMatrix4fv(u.ShadowMatrix, 1, GL_FALSE, shadowMatrix.m);
    glUniform1i(u.ShadowMap, 1);
    glUniform2f(u.Shadow, shadowTexel, shadowStrength);
}

// The program has to be current before this call. Unit 2 is left active, so the caller can bind
// the permutation texture right after.
void SetWaveUniforms(const WaveUniforms& u, const WaterDesc& water, float time) {
    glActiveTexture(GL_TEXTURE2);
    // The caller binds the permutation texture to unit 2.
    glUniform1i(u.Permutation, 2);
    glUniform1f(u.Time, time);
    glUniform1f(u.Level, water.Level);
    glUniform1f(u.Dimension, static_cast<float>(water.Dimension == 0 ? 1 : water.Dimension));
    const int count = std::min(static_cast<int>(water.Layers.size()), WaterDesc::MaximumLayers);
    // Fixed-size arrays, zeroed so that unused entries are defined. Layer 2 fills motion[8] to
    // motion[11] with speed and scale, and shape[4] and shape[5] with height and the alternate
    // flag.
    float motion[WaterDesc::MaximumLayers * 4] = {};
    float shape[WaterDesc::MaximumLayers * 2] = {};
    for (int i = 0; i < count; ++i) {
        const WaveLayer& layer = water.Layers[static_cast<std::size_t>(i)];
        motion[i * 4 + 0] = layer.Speed.x;
        motion[i * 4 + 1] = layer.Speed.y;
        motion[i * 4 + 2] = layer.Scale.x;
        motion[i * 4 + 3] = layer.Scale.y;
        shape[i * 2 + 0] = layer.Height;
        shape[i * 2 + 1] = layer.Alternate ? 1.0f : 0.0f;
    }
    glUniform1i(u.LayerCount, count);
    glUniform4fv(u.LayerMotion, WaterDesc::MaximumLayers, motion);
    glUniform2fv(u.LayerShape, WaterDesc::MaximumLayers, shape);
}

// Builds a flat lattice of (cells + 1) squared points in whole cell units. Origin and cell size go
// to the shader as uniforms, so following the camera needs no new buffer; only another cell count
// does.
void EnsureWaterGrid(Renderer::Impl& r, int cells) {
    if (r.WaterCells == cells && r.WaterVao) return;
    r.WaterCells = cells;
    std::vector<float> grid;
    grid.reserve(static_cast<std::size_t>((cells + 1) * (cells + 1) * 2));
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x)
            grid.insert(grid.end(), {static_cast<float>(x), static_cast<float>(z)});
    std::vector<std::uint32_t> indices;
    indices.reserve(static_cast<std::size_t>(cells * cells * 6));
    // Vertices were written row by row: with 2 cells per side a row has 3 points, so (1, 1) is
    // vertex 4.
    const auto at = [cells](int x, int z) { return static_cast<std::uint32_t>(z * (cells + 1) + x); };
    for (int z = 0; z < cells; ++z) {
        for (int x = 0; x < cells; ++x) {
            // Clockwise seen from above; the diagonal alternates so the facets do not all lean one way.
            if (((x + z) & 1) == 0) {
                // In cell (0, 0) of that grid this gives 0, 3, 4 and 0, 4, 1, cut from corner (0,
                // 0) to (1, 1).
                indices.insert(indices.end(), {at(x, z), at(x, z + 1), at(x + 1, z + 1), at(x, z),
                                               at(x + 1, z + 1), at(x + 1, z)});
            } else {
                // In cell (1, 0) this gives 1, 4, 2 and 2, 4, 5, cut the other way.
                indices.insert(indices.end(), {at(x, z), at(x, z + 1), at(x + 1, z), at(x + 1, z),
                                               at(x, z + 1), at(x + 1, z + 1)});
            }
        }
    }
    if (!r.WaterVao) {
        r.WaterVao.Reset(GenVertexArray());
        r.WaterVertices.Reset(GenBuffer());
        r.WaterIndices.Reset(GenBuffer());
    }
    glBindVertexArray(r.WaterVao.Get());
    glBindBuffer(GL_ARRAY_BUFFER, r.WaterVertices.Get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(grid.size() * sizeof(float)), grid.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, r.WaterIndices.Get());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    r.WaterIndexCount = static_cast<GLsizei>(indices.size());
}

// Returns the texture of a font's atlas at a pixel size, uploading it on first use. The cache
// keeps ownership. An upload changes the active unit's binding, so the caller binds the result
// itself.
GLuint GlyphTexture(Renderer::Impl& r, Font& font, int size) {
    const auto key = std::make_pair(font.Id(), size);
    auto found = r.GlyphTextures.find(key);
    if (found != r.GlyphTextures.end()) return found->second.Get();
    const GlyphAtlas& atlas = font.Atlas(static_cast<float>(size));
    Texture texture(MakeTexture2D(GL_R8, atlas.Width, atlas.Height, GL_RED, GL_UNSIGNED_BYTE,
                                  atlas.Coverage.data(), GL_LINEAR));
    // Read before the move below hands the texture over to the map.
    const GLuint name = texture.Get();
    r.GlyphTextures.emplace(key, std::move(texture));
    return name;
}

// Draws recorded 2D geometry with one transform; returns the draw calls made.
// The frame's picture is in the resolve target: copy it to the window when asked, and unbind.
void FinishPicture(Renderer::Impl& r, ScreenSize target, bool presentToWindow) {
    if (presentToWindow) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, r.ResolveTarget.Get());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, target.Width, target.Height, 0, 0, target.Width, target.Height,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Uploads the geometry, draws the commands in order and returns the number of draws issued. The
// screen's 2D and each label share it and differ in the transform. Blending, depth and framebuffer
// stay as the caller set them.
int DrawUiGeometry(Renderer::Impl& r, const std::vector<UiVertex>& vertices,
                   const std::vector<std::uint32_t>& indices, const std::vector<UiDrawCommand>& commands,
                   const Matrix4& transform) {
    if (commands.empty()) return 0;
    glUseProgram(r.UiProgram.Get());
    glUniformMatrix4fv(r.UiTransform, 1, GL_FALSE, transform.m);
    glUniform1i(r.UiTextureUnit, 0);
    glBindVertexArray(r.UiVao.Get());
    glBindBuffer(GL_ARRAY_BUFFER, r.UiVertices.Get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(UiVertex)),
                 vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, r.UiIndices.Get());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    int draws = 0;
    for (const UiDrawCommand& command : commands) {
        GLuint texture = r.White.Get();
        // A glyph command without a font falls through to the white texture.
        if (command.Texture.Type == UiTexture::Kind::Glyphs && command.Texture.GlyphFont != nullptr) {
            texture = GlyphTexture(r, *command.Texture.GlyphFont, command.Texture.GlyphSize);
        } else if (command.Texture.Type == UiTexture::Kind::Image) {
            const std::uint32_t id = command.Texture.Image.Id;
            if (id == 0 || id > r.Textures.size() || !r.Textures[id - 1]) continue; // destroyed: skip
            texture = r.Textures[id - 1].Get();
        }
        glBindTexture(GL_TEXTURE_2D, texture);
        // The last argument is a byte offset into the index buffer: FirstIndex 6 starts at byte
        // 24.
        glDrawElements(
            GL_TRIANGLES, static_cast<GLsizei>(command.IndexCount), GL_UNSIGNED_INT,
            reinterpret_cast<void*>(static_cast<std::uintptr_t>(command.FirstIndex) * sizeof(std::uint32_t)));
        ++draws;
    }
    glBindVertexArray(0);
    return draws;
}

// CPU time only, as the GPU may still be working on the frame. Submit counts from BeginFrame and
// the other from EndFrame, so 2 ms of recording and 1 ms of drawing give 3 and 1.
void FinishTiming(const Renderer::Impl& r, FrameStats& stats) {
    const SteadyClock::time_point now = SteadyClock::now();
    stats.SubmitMilliseconds = std::chrono::duration<double, std::milli>(now - r.FrameStart).count();
    stats.EndFrameMilliseconds = std::chrono::duration<double, std::milli>(now - r.EndFrameStart).count();
}

} // namespace

// Turns the recorded lists into one picture. The order matters: shadows before whatever reads
// them, opaque geometry before the blended layers that test against its depth, and the 2D last.
// The lists are not emptied here but in BeginFrame.
void Renderer::EndFrame(bool presentToWindow) {
    Impl& r = *_impl;
    r.EndFrameStart = SteadyClock::now();
    _stats.RecordMilliseconds =
        std::chrono::duration<double, std::milli>(r.EndFrameStart - r.FrameStart).count();
    if (!EnsureTargets(r, _target)) { // nothing to draw into: the frame stays unreadable
        if (!std::exchange(r.WarnedTarget, true)) Core::Log::Error("renderer: " + r.TargetError);
        return;
    }
    const CameraView& camera = r.Camera;
    const Matrix4 viewProjection = camera.ViewProjection();
    const LightingDesc& light = _lighting;
    // A direction that does not normalise to unit length, such as zero or NaN, is replaced by
    // straight down, so SunMatrix gets a usable axis.
    const Vector3 sun = light.SunDirection.Normalized().SqrMagnitude() > 0.5f
                            ? light.SunDirection.Normalized()
                            : Vector3{0, -1, 0};
    const auto& batches = r.Batcher.Batches();
    // The flat path is taken when there is no world to show or its programs cannot be built. The
    // tests run in this order, so a frame without world content builds nothing here.
    if ((!_showsWorld && batches.empty() && !r.HasWater && r.Particles.empty() && r.LabelCount == 0) ||
        !BuildWorldPrograms(r, WorldProgramCount)) {
        EndFlatFrame(presentToWindow);
        return;
    }

    // Upload every instance once; batches read their slice.
    std::vector<GLintptr>& offsets = r.BatchOffsets;
    offsets.resize(batches.size());
    {
        GLsizeiptr total = 0;
        for (std::size_t i = 0; i < batches.size(); ++i) {
            offsets[i] = total;
            total += static_cast<GLsizeiptr>(batches[i]->Instances.size() * sizeof(InstanceData));
        }
        glBindBuffer(GL_ARRAY_BUFFER, r.InstanceBuffer.Get());
        // Grows at least twofold, so a slowly rising count does not resize the store every frame:
        // from 1000 bytes, a need of 1100 gives 2000 and a need of 5000 gives 5000.
        if (total > r.InstanceCapacity) r.InstanceCapacity = std::max(total, r.InstanceCapacity * 2);
        // Orphaning: a fresh store each frame so the driver need not wait for last frame's draws.
        glBufferData(GL_ARRAY_BUFFER, r.InstanceCapacity, nullptr, GL_STREAM_DRAW);
        for (std::size_t i = 0; i < batches.size(); ++i)
            glBufferSubData(GL_ARRAY_BUFFER, offsets[i],
                            static_cast<GLsizeiptr>(batches[i]->Instances.size() * sizeof(InstanceData)),
                            batches[i]->Instances.data());
    }

    // 1. Shadow map.
    const bool shadows = r.ShadowSize > 0 && light.ShadowStrength > 0.0f;
    // Half the distance, so the box spans all of it around the camera's focus: 60 gives a radius
    // of 30.
    const float shadowRadius = std::max(1.0f, light.ShadowDistance * 0.5f);
    // Computed even without shadows, as the lighting uniforms take the matrix regardless; the
    // inner max then keeps the texel size from dividing by zero.
    const Matrix4 sunMatrix = SunMatrix(sun, camera.Focus, shadowRadius, std::max(1, r.ShadowSize));
    // Maps clip space -1 ... 1 to the 0 ... 1 of texture coordinates and stored depth: half the
    // value plus a half, so -1 gives 0 and 1 gives 1. Elements 12 to 14 are the translation.
    Matrix4 bias = Matrix4::Scale({0.5f, 0.5f, 0.5f});
    bias.m[12] = bias.m[13] = bias.m[14] = 0.5f;
    const Matrix4 shadowMatrix = bias * sunMatrix;
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    // glClear obeys the depth mask, so writing has to be on before the shadow map and the main
    // depth are cleared.
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    if (shadows) {
        glBindFramebuffer(GL_FRAMEBUFFER, r.ShadowTarget.Get());
        glViewport(0, 0, r.ShadowSize, r.ShadowSize);
        glClear(GL_DEPTH_BUFFER_BIT);
        // Thin parts (planes, tile tops) cast from both sides; the offset keeps them off themselves.
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 3.0f);
        glUseProgram(r.ShadowProgram.Get());
        glUniformMatrix4fv(r.ShadowViewProjection, 1, GL_FALSE, sunMatrix.m);
        for (std::size_t i = 0; i < batches.size(); ++i) {
            const InstanceBatcher::Batch& batch = *batches[i];
            if (!batch.Key.CastShadows) continue;
            const GpuMesh& mesh = r.Meshes[batch.Key.Mesh - 1];
            glBindVertexArray(mesh.Vao.Get());
            // Pointed anew for every draw, since several batches can share one mesh and its vertex
            // array.
            PointInstances(r.InstanceBuffer.Get(), offsets[i]);
            glDrawElementsInstanced(GL_TRIANGLES, mesh.IndexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(batch.Instances.size()));
            ++_stats.ShadowDrawCalls;
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    // 2. Main pass: sky first, over everything the depth buffer has not claimed.
    glBindFramebuffer(GL_FRAMEBUFFER, r.MsaaTarget.Get());
    glViewport(0, 0, _target.Width, _target.Height);
    glClearColor(light.SkyHorizon.r, light.SkyHorizon.g, light.SkyHorizon.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    // The sky neither tests nor writes depth, so whatever is drawn later covers it at any
    // distance.
    glDepthMask(GL_FALSE);
    glUseProgram(r.SkyProgram.Get());
    const Matrix4 inverseViewProjection = viewProjection.Inverse();
    glUniformMatrix4fv(r.SkyInverse, 1, GL_FALSE, inverseViewProjection.m);
    SetVector3(r.SkyCamera, camera.Position);
    glUniform3f(r.SkyZenith, light.SkyZenith.r, light.SkyZenith.g, light.SkyZenith.b);
    glUniform3f(r.SkyHorizon, light.SkyHorizon.r, light.SkyHorizon.g, light.SkyHorizon.b);
    SetVector3(r.SkySun, sun);
    glBindVertexArray(r.EmptyVao.Get());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    int draws = 1;

    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glActiveTexture(GL_TEXTURE1);
    // Unit 1 is where the lighting uniforms expect the map. Without shadows nothing is bound and
    // the strength sent is 0.
    glBindTexture(GL_TEXTURE_2D, shadows ? r.ShadowMap.Get() : 0);
    const float shadowTexel = shadows ? 1.0f / static_cast<float>(r.ShadowSize) : 0.0f;
    const float shadowStrength = shadows ? light.ShadowStrength : 0.0f;

    // 3. Meshes.
    if (!batches.empty()) {
        glUseProgram(r.MeshProgram.Get());
        glUniformMatrix4fv(r.MeshViewProjection, 1, GL_FALSE, viewProjection.m);
        SetLightingUniforms(r.MeshLighting, light, camera, shadowMatrix, shadowTexel, shadowStrength);
        for (std::size_t i = 0; i < batches.size(); ++i) {
            const InstanceBatcher::Batch& batch = *batches[i];
            const GpuMesh& mesh = r.Meshes[batch.Key.Mesh - 1];
            // A uniform cannot vary inside an instanced draw, which is why the pass is part of the
            // batch key.
            glUniform1i(r.MeshUnlit, batch.Key.Pass == ShadingPass::Unlit ? 1 : 0);
            glBindVertexArray(mesh.Vao.Get());
            PointInstances(r.InstanceBuffer.Get(), offsets[i]);
            glDrawElementsInstanced(GL_TRIANGLES, mesh.IndexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(batch.Instances.size()));
            ++draws;
            ++_stats.Batches;
            _stats.Triangles += mesh.Triangles * static_cast<std::int64_t>(batch.Instances.size());
        }
    }
    _stats.Instances = static_cast<int>(r.Batcher.InstanceCount());

    // 4. Water.
    if (r.HasWater) {
        const WaterDesc& water = r.Water;
        if (water.Layers.size() > static_cast<std::size_t>(WaterDesc::MaximumLayers) &&
            !std::exchange(r.WarnedLayers, true))
            Core::Log::Warning("renderer: the water has " + std::to_string(water.Layers.size()) +
                               " wave layers; the surface draws the first " +
                               std::to_string(WaterDesc::MaximumLayers));
        const float cell = std::max(0.05f, water.CellSize);
        // An extent of 100 with cells of 0.5 takes 200 cells. An extent of 1000 would take 2000
        // and is cut to 512, so the grid then covers 256 units and not the full extent.
        const int cells = std::clamp(static_cast<int>(std::ceil(std::max(1.0f, water.Extent) / cell)), 2,
                                     MaximumWaterCells);
        EnsureWaterGrid(r, cells);
        // Vertices stay on a fixed world lattice as the grid follows the camera (no swimming).
        const float originX = (std::floor(camera.Focus.x / cell) - static_cast<float>(cells / 2)) * cell;
        // With cells of 0.5, 8 per side and the focus at 3.3, the origin is (6 - 4) * 0.5 = 1. It
        // stays there until the focus reaches 3.5, then jumps by one whole cell.
        const float originZ = (std::floor(camera.Focus.z / cell) - static_cast<float>(cells / 2)) * cell;
        glUseProgram(r.WaterProgram.Get());
        glUniformMatrix4fv(r.WaterViewProjection, 1, GL_FALSE, viewProjection.m);
        SetLightingUniforms(r.WaterLighting, light, camera, shadowMatrix, shadowTexel, shadowStrength);
        SetWaveUniforms(r.WaterWaves, water, r.WaterTime);
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, r.Permutation.Get());
        glUniform2f(r.WaterGridOrigin, originX, originZ);
        glUniform1f(r.WaterCellSize, cell);
        glUniform3f(r.WaterDeep, water.Deep.r, water.Deep.g, water.Deep.b);
        glUniform3f(r.WaterCrest, water.Crest.r, water.Crest.g, water.Crest.b);
        glUniform1f(r.WaterCrestHeight, std::max(0.01f, water.CrestHeight));
        if (water.Shores.size() > static_cast<std::size_t>(WaterDesc::MaximumShores) &&
            !std::exchange(r.WarnedShores, true))
            Core::Log::Warning("renderer: the water has " + std::to_string(water.Shores.size()) +
                               " shore rectangles; foam is drawn around the first " +
                               std::to_string(WaterDesc::MaximumShores));
        const int shores = std::min(static_cast<int>(water.Shores.size()), WaterDesc::MaximumShores);
        float shoreData[WaterDesc::MaximumShores * 4] = {};
        for (int i = 0; i < shores; ++i) {
            const ShoreRect& s = water.Shores[static_cast<std::size_t>(i)];
            // Sorted into minimum and maximum corners, so a rectangle can be given by any two
            // opposite ones.
            shoreData[i * 4 + 0] = std::min(s.Min.x, s.Max.x);
            shoreData[i * 4 + 1] = std::min(s.Min.y, s.Max.y);
            shoreData[i * 4 + 2] = std::max(s.Min.x, s.Max.x);
            shoreData[i * 4 + 3] = std::max(s.Min.y, s.Max.y);
        }
        glUniform1i(r.WaterShoreCount, shores);
        glUniform4fv(r.WaterShores, WaterDesc::MaximumShores, shoreData);
        glUniform3f(r.WaterFoam, water.Foam.r, water.Foam.g, water.Foam.b);
        glUniform1f(r.WaterFoamWidth, std::max(0.0f, water.FoamWidth));
        glBindVertexArray(r.WaterVao.Get());
        glDrawElements(GL_TRIANGLES, r.WaterIndexCount, GL_UNSIGNED_INT, nullptr);
        ++draws;
        _stats.Triangles += r.WaterIndexCount / 3;
    }

    // 5. Blended layers: premultiplied alpha, depth tested, not written.
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Without depth writes, overlapping layers blend and do not cut holes in each other; opaque
    // geometry in front still hides them.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glActiveTexture(GL_TEXTURE0);

    if (r.LabelCount > 0) {
        const Vector3 right = camera.Rotation * Vector3::Right();
        const Vector3 up = camera.Rotation * Vector3::Up();
        for (std::size_t l = 0; l < r.LabelCount; ++l) {
            const WorldLabelDesc& label = r.Labels[l];
            Font& font = label.Bold ? *_bold : *_regular;
            r.LabelBatch.Clear();
            const Vector2 size = font.Measure(label.Text, LabelPixelSize);
            const float ascent = font.Ascent(LabelPixelSize);
            const float descent = font.Descent(LabelPixelSize);
            const float pad = LabelPixelSize * 0.3f;
            if (label.Background.a > 0.0f) {
                r.LabelBatch.AddRect({.Rect = {{-size.x * 0.5f - pad, -size.y * 0.5f - pad * 0.6f},
                                               {size.x * 0.5f + pad, size.y * 0.5f + pad * 0.6f}},
                                      .Fill = label.Background,
                                      .CornerRadius = LabelPixelSize * 0.35f});
            }
            // Centre the first line's ink box on the label's position.
            const float baseline = size.y * 0.5f - font.LineHeight(LabelPixelSize) + (-descent) +
                                   (font.LineHeight(LabelPixelSize) - (ascent - descent)) * 0.5f;
            // For one line measured 75 high with ascent 59 and descent -15, the baseline is 37.5 -
            // 75 + 15 + 0.5 = -22. The ink then runs from -37 to 37, centred on the position.
            r.LabelBatch.AddText(font, {.Text = label.Text,
                                        .Position = {0.0f, baseline},
                                        .Size = LabelPixelSize,
                                        .Fill = label.TextColor,
                                        .Align = TextAlign::Center});
            // World units per layout pixel: a height of 0.6 and a line of 75 pixels give 0.008.
            // Text of several lines comes out taller than Height.
            const float scale = label.Height / font.LineHeight(LabelPixelSize);
            Matrix4 model;
            if (label.Billboard) {
                // The matrix is written column by column: scaled right and up, the facing axis,
                // then the position. The facing axis is left unscaled because the text is flat and
                // has no extent along it.
                const Vector3 r0 = right * scale;
                const Vector3 u0 = up * scale;
                model.m[0] = r0.x, model.m[1] = r0.y, model.m[2] = r0.z;
                model.m[4] = u0.x, model.m[5] = u0.y, model.m[6] = u0.z;
                const Vector3 f = Vector3::Cross(right, up);
                model.m[8] = f.x, model.m[9] = f.y, model.m[10] = f.z;
                model.m[12] = label.Position.x, model.m[13] = label.Position.y,
                model.m[14] = label.Position.z;
            } else {
                model = Matrix4::TRS(label.Position, label.Rotation, {scale, scale, scale});
            }
            draws += DrawUiGeometry(r, r.LabelBatch.Vertices(), r.LabelBatch.Indices(),
                                    r.LabelBatch.Commands(), viewProjection * model);
        }
    }

    if (!r.Particles.empty()) {
        glUseProgram(r.ParticleProgram.Get());
        glUniformMatrix4fv(r.ParticleViewProjection, 1, GL_FALSE, viewProjection.m);
        SetVector3(r.ParticleRight, camera.Rotation * Vector3::Right());
        SetVector3(r.ParticleUp, camera.Rotation * Vector3::Up());
        glBindVertexArray(r.ParticleVao.Get());
        glBindBuffer(GL_ARRAY_BUFFER, r.ParticleBuffer.Get());
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(r.Particles.size() * sizeof(float)),
                     r.Particles.data(), GL_STREAM_DRAW);
        // Four strip vertices per sprite and one instance for every five floats: 10 floats make 2
        // sprites.
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(r.Particles.size() / 5));
        ++draws;
    }

    // 6. 2D over everything.
    glDisable(GL_DEPTH_TEST);
    const Matrix4 screen = Matrix4::Ortho(0.0f, static_cast<float>(_target.Width), 0.0f,
                                          static_cast<float>(_target.Height), -1.0f, 1.0f);
    draws += DrawUiGeometry(r, r.Ui.Vertices, r.Ui.Indices, r.Ui.Commands, screen);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);

    // 7. Resolve, and copy to the window.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, r.MsaaTarget.Get());
    // Reduces the samples of each pixel to one colour. ES 3 demands identical rectangles for a
    // multisample blit, so it cannot scale or flip.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, r.ResolveTarget.Get());
    glBlitFramebuffer(0, 0, _target.Width, _target.Height, 0, 0, _target.Width, _target.Height,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    FinishPicture(r, _target, presentToWindow);
    glBindVertexArray(0);
    r.FrameReadable = true;

    _stats.DrawCalls = draws + _stats.ShadowDrawCalls;
    FinishTiming(r, _stats);
}

// Draws the 2D alone over the horizon colour, straight into the resolve target, without depth,
// multisampling or a resolve step. EnsureTargets must have succeeded first, which EndFrame sees
// to. World content recorded for the frame is ignored, as happens once a world program has failed.
void Renderer::EndFlatFrame(bool presentToWindow) {
    Impl& r = *_impl;
    const LightingDesc& light = _lighting;
    glBindFramebuffer(GL_FRAMEBUFFER, r.ResolveTarget.Get());
    glViewport(0, 0, _target.Width, _target.Height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glClearColor(light.SkyHorizon.r, light.SkyHorizon.g, light.SkyHorizon.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); // premultiplied, as in the full frame
    const Matrix4 screen = Matrix4::Ortho(0.0f, static_cast<float>(_target.Width), 0.0f,
                                          static_cast<float>(_target.Height), -1.0f, 1.0f);
    const int draws = DrawUiGeometry(r, r.Ui.Vertices, r.Ui.Indices, r.Ui.Commands, screen);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    FinishPicture(r, _target, presentToWindow);
    r.FrameReadable = true;
    _stats.DrawCalls = draws;
    // Timed before the program build below, so that work does not show in this frame's numbers.
    FinishTiming(r, _stats);
    // The very first frame is drawn with what it needs alone; later ones prepare the world.
    if (r.FlatFrames++ > 0) BuildWorldPrograms(r, 1);
}

// Copies the last picture out of the resolve target, or returns an empty image when there is none.
// glReadPixels into client memory waits for the GPU to finish, so each call stalls.
Image Renderer::ReadFrame() const {
    const Impl& r = *_impl;
    Image image;
    if (!r.FrameReadable) return image;
    image.Width = r.TargetSize.Width;
    image.Height = r.TargetSize.Height;
    image.Pixels.resize(static_cast<std::size_t>(image.Width) * static_cast<std::size_t>(image.Height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, r.ResolveTarget.Get());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image.Width, image.Height, GL_RGBA, GL_UNSIGNED_BYTE, image.Pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL rows run bottom-up; images run top-down.
    const std::size_t row = static_cast<std::size_t>(image.Width) * 4;
    std::vector<std::uint8_t> swap(row);
    // Rows are swapped in pairs from the outside in. With 5 rows, 0 trades with 4 and 1 with 3;
    // row 2 is the middle and stays.
    for (int y = 0; y < image.Height / 2; ++y) {
        std::uint8_t* a = image.Pixels.data() + static_cast<std::size_t>(y) * row;
        std::uint8_t* b = image.Pixels.data() + static_cast<std::size_t>(image.Height - 1 - y) * row;
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
    return image;
}

// Allocates the targets ahead of a frame and tells the caller whether the device manages that
// size. Unlike BeginFrame it refuses an oversized request and does not clamp it.
bool Renderer::PrepareTarget(ScreenSize size, std::string& error) {
    Impl& r = *_impl;
    if (size.Width < 1 || size.Height < 1 || size.Width > r.MaximumTargetSide ||
        size.Height > r.MaximumTargetSide) {
        error = "a " + Platform::ToString(size) + " frame is beyond this device's " +
                std::to_string(r.MaximumTargetSide) + " pixels per side";
        return false;
    }
    if (!EnsureTargets(r, size)) {
        error = r.TargetError;
        return false;
    }
    return true;
}

// Two cases are refused here with a reason, a frame unlike the one asked for and no frame at all;
// error may be null for both. The rest is up to WritePng.
bool Renderer::SaveScreenshot(const std::filesystem::path& path, std::string* error) const {
    // A frame drawn smaller than asked for, or not at all, is no screenshot of what was asked.
    if (!_impl->TargetError.empty()) {
        if (error) *error = path.string() + ": " + _impl->TargetError;
        return false;
    }
    const Image frame = ReadFrame();
    if (frame.Empty()) {
        if (error) *error = path.string() + ": no frame has been drawn yet";
        return false;
    }
    return WritePng(path, frame, error);
}

// Runs the probe program on each point and reads the heights back through transform feedback, one
// float per point in the same order. The result has as many entries as points, and they stay zero
// if the programs cannot be built or the buffer cannot be mapped.
std::vector<float> Renderer::WaveHeightsOnGpu(const WaterDesc& water, float time,
                                              std::span<const Vector2> points) {
    std::vector<float> heights(points.size(), 0.0f);
    if (points.empty()) return heights;
    Impl& r = *_impl;
    if (!BuildWorldPrograms(r, WorldProgramCount)) return heights;
    Buffer input(GenBuffer());
    Buffer output(GenBuffer());
    VertexArray vao(GenVertexArray());
    glBindVertexArray(vao.Get());
    glBindBuffer(GL_ARRAY_BUFFER, input.Get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(points.size() * sizeof(Vector2)), points.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vector2), nullptr);
    glBindBuffer(GL_TRANSFORM_FEEDBACK_BUFFER, output.Get());
    glBufferData(GL_TRANSFORM_FEEDBACK_BUFFER, static_cast<GLsizeiptr>(points.size() * sizeof(float)),
                 nullptr, GL_STATIC_READ);
    // Feedback writes to indexed binding point 0, which is separate from the general binding used
    // for the allocation above.
    glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, output.Get());

    glUseProgram(r.ProbeProgram.Get());
    SetWaveUniforms(r.ProbeWaves, water, time);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, r.Permutation.Get());
    // Only the captured output is wanted, so nothing is rasterised. It has to be switched off
    // again afterwards, or later draws would produce no pixels.
    glEnable(GL_RASTERIZER_DISCARD);
    glBeginTransformFeedback(GL_POINTS);
    glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(points.size()));
    glEndTransformFeedback();
    glDisable(GL_RASTERIZER_DISCARD);

    // ES 3 has no call that copies a buffer's contents back, so the buffer is mapped, after
    // feedback has ended.
    const void* mapped =
        glMapBufferRange(GL_TRANSFORM_FEEDBACK_BUFFER, 0,
                         static_cast<GLsizeiptr>(points.size() * sizeof(float)), GL_MAP_READ_BIT);
    if (mapped != nullptr) {
        std::memcpy(heights.data(), mapped, points.size() * sizeof(float));
        glUnmapBuffer(GL_TRANSFORM_FEEDBACK_BUFFER);
    } else {
        Core::Log::Error("renderer: cannot read the wave heights back");
    }
    glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0);
    glBindVertexArray(0);
    return heights;
}

} // namespace Engine::Render
