/*
 * Hands out sprite textures by path, loading and releasing them through two functions given at
 * construction. Get stamps each entry with the current frame and a running use number, and
 * EvictOne reads both stamps to choose what to release. BeginFrame has to be called once a frame,
 * or every entry keeps counting as in use and none can be evicted.
 */
#include "engine/uirender/SpriteCache.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

namespace Engine::UiRender {

SpriteCache::SpriteCache(Render::Renderer& renderer, std::filesystem::path folder, std::size_t capacity)
    : SpriteCache(
          std::move(folder), [&renderer](const std::filesystem::path& file) { return renderer.LoadTexture(file); },
          [&renderer](Render::TextureHandle texture) { renderer.DestroyTexture(texture); }, capacity) {}

// A capacity of 0 is raised to 1.
SpriteCache::SpriteCache(std::filesystem::path folder, Loader load, Releaser release, std::size_t capacity)
    : _folder(std::move(folder)), _load(std::move(load)), _release(std::move(release)),
      _capacity(std::max<std::size_t>(capacity, 1)) {}

SpriteCache::~SpriteCache() {
    Clear();
}

void SpriteCache::Clear() {
    // An invalid texture is a remembered failure with nothing to release.
    for (auto& [path, entry] : _entries)
        if (entry.Texture.IsValid() && _release) _release(entry.Texture);
    _entries.clear();
}

std::string SpriteCache::PathProblem(std::string_view path) {
    if (path.empty()) return "an empty sprite path";
    const std::filesystem::path p{std::string(path)};
    // The first character is tested as well because a backslash is an ordinary name character to
    // std::filesystem on POSIX systems.
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory() || path.front() == '/' || path.front() == '\\')
        return "an absolute path (sprites are asset paths, relative to the asset folder)";
    // Compares whole path parts: "ui/../a.png" is refused, while "a..b.png" passes.
    for (const std::filesystem::path& part : p)
        if (part == "..") return "a path that leads out of the asset folder (\"..\")";
    return {};
}

void SpriteCache::EvictOne() {
    auto victim = _entries.end();
    for (auto it = _entries.begin(); it != _entries.end(); ++it) {
        if (it->second.LastFrame == _frame) continue; // the batch of this frame may point at it
        if (victim == _entries.end() || it->second.LastUse < victim->second.LastUse) victim = it;
    }
    if (victim == _entries.end()) return; // every entry is in use this frame: grow for now
    if (victim->second.Texture.IsValid() && _release) _release(victim->second.Texture);
    _entries.erase(victim);
}

Render::TextureHandle SpriteCache::Get(std::string_view path) {
    ++_uses;
    // The map's std::less<> allows a lookup by string_view, so a hit builds no string.
    if (auto found = _entries.find(path); found != _entries.end()) {
        found->second.LastFrame = _frame;
        found->second.LastUse = _uses;
        return found->second.Texture;
    }
    if (_entries.size() >= _capacity) EvictOne();

    Entry entry{{}, _frame, _uses};
    if (const std::string problem = PathProblem(path); !problem.empty())
        Core::Log::Error("sprite \"" + std::string(path) + "\": " + problem);
    else if (_load)
        entry.Texture = _load(_folder / std::filesystem::path(std::string(path)));
    // Stored even when the texture is invalid, so the next Get ends at the lookup without loading
    // or logging again.
    _entries.emplace(std::string(path), entry);
    return entry.Texture;
}

} // namespace Engine::UiRender
