// The sprite cache over a loader that hands out numbered textures and records what happens.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/uirender/SpriteCache.h"

namespace Engine::UiRender {
namespace {

using Render::TextureHandle;

struct Textures {
    std::vector<std::string> Loaded;   // files, in load order
    std::vector<std::uint32_t> Released;
    std::vector<std::string> Broken;   // files that fail to load
    std::uint32_t Next = 1;

    SpriteCache Cache(std::size_t capacity) {
        return SpriteCache(
            "assets",
            [this](const std::filesystem::path& file) {
                Loaded.push_back(file.generic_string());
                for (const std::string& broken : Broken)
                    if (file.generic_string() == broken) return TextureHandle{};
                return TextureHandle{Next++};
            },
            [this](TextureHandle texture) { Released.push_back(texture.Id); }, capacity);
    }
};

TEST(SpriteCache, LoadsEachPathOnceFromTheAssetFolder) {
    Textures textures;
    SpriteCache cache = textures.Cache(8);
    const TextureHandle coin = cache.Get("ui/coin.png");
    EXPECT_TRUE(coin.IsValid());
    EXPECT_EQ(cache.Get("ui/coin.png"), coin);
    cache.BeginFrame();
    EXPECT_EQ(cache.Get("ui/coin.png"), coin);
    EXPECT_NE(cache.Get("ui/gem.png"), coin);
    EXPECT_EQ(textures.Loaded, (std::vector<std::string>{"assets/ui/coin.png", "assets/ui/gem.png"}));
}

TEST(SpriteCache, RefusesPathsOutsideTheFolderAndRemembersFailures) {
    Textures textures;
    textures.Broken = {"assets/ui/broken.png"};
    SpriteCache cache = textures.Cache(8);
    Core::ScopedLogCapture log;
    for (const char* path : {"", "/etc/passwd", "../secret.png", "ui/../../secret.png"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(cache.Get(path).IsValid());
        EXPECT_FALSE(SpriteCache::PathProblem(path).empty());
    }
    EXPECT_TRUE(SpriteCache::PathProblem("ui/./coin.png").empty());
    EXPECT_EQ(log.Count(Core::LogLevel::Error), 4u);
    EXPECT_TRUE(log.Contains(Core::LogLevel::Error, "sprite \"../secret.png\""));
    EXPECT_FALSE(cache.Get("ui/broken.png").IsValid());
    EXPECT_EQ(textures.Loaded, (std::vector<std::string>{"assets/ui/broken.png"})) << "refused paths never load";

    // Asked again in later frames: no new load, no new error.
    log.Clear();
    cache.BeginFrame();
    EXPECT_FALSE(cache.Get("../secret.png").IsValid());
    EXPECT_FALSE(cache.Get("ui/broken.png").IsValid());
    EXPECT_EQ(textures.Loaded.size(), 1u);
    EXPECT_EQ(log.Count(Core::LogLevel::Error), 0u);
}

TEST(SpriteCache, EvictsTheLeastRecentlyUsedButNothingUsedThisFrame) {
    Textures textures;
    {
        SpriteCache cache = textures.Cache(2);
        const TextureHandle a = cache.Get("a.png");
        const TextureHandle b = cache.Get("b.png");
        cache.BeginFrame();
        cache.Get("a.png"); // b is now the least recently used
        const TextureHandle c = cache.Get("c.png");
        EXPECT_EQ(textures.Released, (std::vector<std::uint32_t>{b.Id}));
        EXPECT_TRUE(cache.Holds("a.png"));
        EXPECT_FALSE(cache.Holds("b.png"));

        // Within one frame nothing is released: the batch being built may point at every texture.
        textures.Released.clear();
        cache.BeginFrame();
        cache.Get("a.png");
        cache.Get("c.png");
        cache.Get("d.png");
        EXPECT_TRUE(textures.Released.empty());
        EXPECT_EQ(cache.Size(), 3u);
        // The next frame's first miss trims it again.
        cache.BeginFrame();
        cache.Get("e.png");
        EXPECT_EQ(textures.Released.size(), 1u);
        EXPECT_EQ(textures.Released[0], a.Id) << "a was used before c and d in the last frame";
        (void)c;
        textures.Released.clear();
    }
    // Going away releases the textures still held, once each.
    std::sort(textures.Released.begin(), textures.Released.end());
    EXPECT_EQ(textures.Released, (std::vector<std::uint32_t>{3, 4, 5}));
}

} // namespace
} // namespace Engine::UiRender
