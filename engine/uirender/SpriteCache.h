#pragma once
// Textures of UI sprites, loaded on first use and kept by path (asset paths such as
// "demo/coin.png", relative to the asset folder). At most Capacity textures stay loaded; beyond
// that the least recently used one is released, except those used in the current frame (so a batch
// being built never loses a texture it points at).
//
// A path that is absolute, climbs out with "..", or fails to load gives an invalid handle and one
// error line; the failure is remembered, so a broken sprite costs nothing in later frames.
//
//   SpriteCache sprites(renderer, store.Root());
//   sprites.BeginFrame();
//   TextureHandle coin = sprites.Get("demo/coin.png");
//
// The renderer must outlive the cache (its textures are released through it).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/render/UiBatch.h"

namespace Engine::Render {
class Renderer;
}

namespace Engine::UiRender {

class SpriteCache {
public:
    using Loader = std::function<Render::TextureHandle(const std::filesystem::path& file)>;
    using Releaser = std::function<void(Render::TextureHandle texture)>;
    static constexpr std::size_t DefaultCapacity = 64;

    // Textures through the renderer's image loading.
    SpriteCache(Render::Renderer& renderer, std::filesystem::path folder, std::size_t capacity = DefaultCapacity);
    // Any texture source: `load` gives an invalid handle on failure (and logs why).
    SpriteCache(std::filesystem::path folder, Loader load, Releaser release, std::size_t capacity = DefaultCapacity);
    ~SpriteCache();
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    // Starts a new frame of uses.
    void BeginFrame() { ++_frame; }
    // The texture of `path`, loading it if needed; an invalid handle when it cannot be had.
    Render::TextureHandle Get(std::string_view path);

    const std::filesystem::path& Folder() const { return _folder; }
    std::size_t Capacity() const { return _capacity; }
    // Entries held: loaded textures and remembered failures.
    std::size_t Size() const { return _entries.size(); }
    bool Holds(std::string_view path) const { return _entries.find(path) != _entries.end(); }
    // Releases every texture and forgets every failure.
    void Clear();

    // Why `path` may not name a sprite (empty, absolute, outside the folder), or empty when it may.
    static std::string PathProblem(std::string_view path);

private:
    struct Entry {
        Render::TextureHandle Texture; // invalid: a remembered failure
        std::uint64_t LastFrame = 0;
        std::uint64_t LastUse = 0;
    };
    void EvictOne();

    std::filesystem::path _folder;
    Loader _load;
    Releaser _release;
    std::size_t _capacity;
    std::map<std::string, Entry, std::less<>> _entries;
    std::uint64_t _frame = 1;
    std::uint64_t _uses = 0;
};

} // namespace Engine::UiRender
