#pragma once
// DocumentStore: reads content documents from one asset folder, and keeps what it loaded.
//
//   Runtime runtime;
//   DocumentStore store(runtime, "assets");
//   store.ConfigTypes().Register<GameConfig>("GameConfig");
//   auto config = store.Load<GameConfig>("configs/game.json");
//   if (!config) config.LogProblems();           // every problem: file, JSON pointer, message
//
// Paths are relative to the asset folder, written with "/". Absolute paths, "..", and links that
// lead outside the folder are refused: nothing outside it is ever read.
//
// Prefabs and config assets are loaded once per path and shared (AssetRef); a prefab's template is
// a template root outside every scene (Runtime::CreateTemplate: never awake, never found by
// queries), cloned with Runtime::Instantiate. Parsed documents are cached for later loads until
// UnloadUnusedAssets or IncrementalCollect frees them.
//
// The store registers itself in runtime.Services(). Destroy it before its Runtime, and after the
// SceneManager and Assets that use it.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/AssetRef.h"
#include "engine/scene/ConfigAsset.h"
#include "engine/scene/DocumentResult.h"
#include "engine/scene/Json.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Scene.h"

namespace Engine::Scene {

class GameObject;
class Runtime;
class Transform;

namespace Detail {
class DocumentReader;
class ObjectDocumentBuilder;
} // namespace Detail

class DocumentStore {
public:
    // Larger files are refused before they are read.
    static constexpr std::uintmax_t MaxDocumentBytes = 32u << 20;

    DocumentStore(Runtime& runtime, std::filesystem::path root);
    ~DocumentStore();
    DocumentStore(const DocumentStore&) = delete;
    DocumentStore& operator=(const DocumentStore&) = delete;

    Runtime& GetRuntime() const { return _runtime; }
    const std::filesystem::path& Root() const { return _root; }
    ConfigAssetTypes& ConfigTypes() { return _configTypes; }
    const ConfigAssetTypes& ConfigTypes() const { return _configTypes; }

    // ---- Paths ----
    // "./levels//a.json" -> "levels/a.json", for a file that exists inside the asset folder; a
    // problem (on the document `path` itself) otherwise.
    [[nodiscard]] DocumentResult<std::string> NormalisePath(std::string_view path) const;
    // How problems name a document: the asset folder joined with its path ("assets/levels/a.json").
    std::string DisplayPath(std::string_view path) const;

    // ---- Documents ----
    // The parsed document (cached).
    [[nodiscard]] DocumentResult<std::shared_ptr<const Json>> Parse(std::string_view path);
    // The document's "type": "Scene", "Prefab", "Manifest" or a config type name.
    [[nodiscard]] DocumentResult<std::string> TypeOf(std::string_view path);

    // A prefab (T = GameObject) or a config asset whose class is or implements T. Loaded once per
    // path (with what it references) and shared.
    template <class T> [[nodiscard]] DocumentResult<AssetRef<T>> Load(std::string_view path) {
        auto entry = LoadEntry(path, Detail::AssetRefKindOf<T>());
        if (!entry) {
            return entry.TakeProblems();
        }
        AssetRef<T> ref;
        ref.SetEntry(std::move(entry).Value());
        return ref;
    }
    [[nodiscard]] DocumentResult<std::shared_ptr<const Detail::AssetEntry>>
    LoadEntry(std::string_view path, const Detail::AssetRefKind& kind);

    // Builds every object of a scene document into `scene` and activates them as one batch (every
    // object is active before the first Awake runs). Nothing is added when the document has errors.
    [[nodiscard]] DocumentResult<Scene> LoadSceneInto(std::string_view path, Scene scene);

    // Every problem of one document of any kind; builds what it needs and keeps nothing of a scene.
    [[nodiscard]] DocumentProblems Check(std::string_view path);

    // ---- Memory ----
    // Frees every loaded asset that no AssetRef and no handle holds (a prefab's template object is
    // destroyed), repeatedly, so assets held only by freed ones go too; also drops the parse cache.
    // Returns the number of assets freed.
    std::size_t UnloadUnusedAssets();
    // The same work in small pieces until `budgetSeconds` of wall time are used: cached parsed
    // documents first, then unused assets. Returns the number of items freed.
    std::size_t IncrementalCollect(double budgetSeconds);

    std::size_t LoadedAssetCount() const { return _assets.size(); }
    std::size_t CachedDocumentCount() const { return _parsed.size(); }
    bool IsLoaded(std::string_view path) const;

private:
    friend class Detail::DocumentReader;
    friend class Detail::ObjectDocumentBuilder;

    // Loads caught in one outer load remember which documents failed, so a broken prefab used ten
    // times is reported once.
    class LoadRound {
    public:
        explicit LoadRound(DocumentStore& store) : _store(store) { ++_store._roundDepth; }
        ~LoadRound();
        LoadRound(const LoadRound&) = delete;
        LoadRound& operator=(const LoadRound&) = delete;

    private:
        DocumentStore& _store;
    };

    // The reason `path` is not an acceptable document path, or empty with `normalised` filled.
    std::string PathError(std::string_view path, std::string& normalised) const;
    // A load requested by a reference at (fromFile, fromPointer): problems about the reference
    // itself (a bad path, a cycle, the wrong kind) are placed there.
    DocumentResult<std::shared_ptr<const Detail::AssetEntry>> LoadEntryFrom(std::string_view path,
                                                                            const Detail::AssetRefKind* kind,
                                                                            const std::string& fromFile,
                                                                            const std::string& fromPointer);
    DocumentResult<std::shared_ptr<Detail::AssetEntry>> BuildEntry(const std::string& path, const Json& document,
                                                                   const std::shared_ptr<const Json>& shared);
    // Parent of the objects of documents being built: a template root, so nothing under it wakes.
    Transform& Holder();
    void FreeEntry(Detail::AssetEntry& entry);

    Runtime& _runtime;
    std::filesystem::path _root;
    std::filesystem::path _canonicalRoot;
    ConfigAssetTypes _configTypes;
    Ref<GameObject> _holder;

    std::map<std::string, std::shared_ptr<const Json>, std::less<>> _parsed;
    std::map<std::string, std::shared_ptr<Detail::AssetEntry>, std::less<>> _assets;
    std::vector<std::string> _loading; // documents being built, outermost first (cycle detection)
    std::map<std::string, bool, std::less<>> _failed;
    int _roundDepth = 0;
};

} // namespace Engine::Scene
