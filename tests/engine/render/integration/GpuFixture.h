#pragma once
// An offscreen GLES 3 context and a renderer for one test; skips (with the reason) only when no GL
// context can be made at all.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/platform/IPlatform.h"
#include "engine/render/Renderer.h"

namespace Engine::Render::Testing {

struct Gpu {
    std::unique_ptr<Platform::IPlatform> Platform;
    std::unique_ptr<Renderer> Render;
    std::string SkipReason; // set when no context could be made
    std::string Error;      // set when the context exists but the renderer failed
};

inline Gpu MakeGpu(Platform::ScreenSize size) {
    Gpu gpu;
    auto created = Platform::CreatePlatform({.Backend = Platform::PlatformBackend::Offscreen, .Size = size});
    if (!created.Platform) {
        gpu.SkipReason = "no OpenGL ES 3 context: " + created.Error;
        return gpu;
    }
    gpu.Platform = std::move(created.Platform);
    auto renderer = Renderer::Create();
    if (!renderer.Loaded) {
        gpu.Error = renderer.Error;
        return gpu;
    }
    gpu.Render = std::move(renderer.Loaded);
    return gpu;
}

// Pictures go where a person can open them: <build>/render-test/.
inline std::filesystem::path OutputPath(const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(QUORVEL_BINARY_DIR) / "render-test";
    std::filesystem::create_directories(dir);
    return dir / name;
}

} // namespace Engine::Render::Testing

#define QUORVEL_REQUIRE_GPU(gpu)                                                                             \
    do {                                                                                                     \
        if (!(gpu).SkipReason.empty()) GTEST_SKIP() << (gpu).SkipReason;                                     \
        ASSERT_TRUE((gpu).Error.empty()) << (gpu).Error;                                                     \
    } while (false)
