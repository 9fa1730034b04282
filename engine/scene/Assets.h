#pragma once
// Assets: prefabs and config assets loaded by address, asynchronously, through handles.
//
//   Assets assets(store, buildList);                    // registers itself in runtime.Services()
//   AssetHandle<GameObject> level = assets.LoadAssetAsync<GameObject>("levels/level_01");
//   ... each frame:
//   if (level.Status() == AsyncOperationStatus::Succeeded) runtime.Instantiate(*level.Result());
//   ... when done with it:
//   assets.Release(level);
//   assets.UnloadUnusedAssets();                        // frees what nothing holds any more
//
// Addresses resolve only through the catalogue of the manifest (BuildList::FindAddress). An unknown
// address, an absolute path or ".." fails the load at once with a clear error, and nothing outside
// the asset folder is ever read. A load takes a couple of frames (parse at the end of one frame,
// build at the end of the next), so PercentComplete moves 0 -> 0.5 -> 1.
//
// A handle holds its asset until released; so does every AssetRef to it. Result() of a prefab is
// its template: inactive, in no loaded scene, to be cloned with Runtime::Instantiate.

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/scene/EndOfFrameStep.h"
#include "engine/scene/AssetRef.h"
#include "engine/scene/BuildList.h"

namespace Engine::Scene {

class DocumentStore;
class Runtime;

namespace Detail {
struct AssetLoad;
} // namespace Detail

enum class AsyncOperationStatus { None, Succeeded, Failed };

class AssetHandleBase {
public:
    // Made by LoadAssetAsync and not released.
    bool IsValid() const;
    // None while loading (and after release), then Succeeded or Failed.
    AsyncOperationStatus Status() const;
    bool IsDone() const;
    // 0..1; 1 once done.
    float PercentComplete() const;
    // Why it failed: one problem per line.
    const std::string& Error() const;
    const std::string& Address() const;

    // Copies of a handle are the same handle.
    bool operator==(const AssetHandleBase& other) const { return _load == other._load; }

protected:
    const Detail::AssetEntry* LoadedEntry() const;

private:
    friend class Assets;
    std::shared_ptr<Detail::AssetLoad> _load;
};

template <class T> class AssetHandle : public AssetHandleBase {
public:
    // The prefab template (T = GameObject) or the config asset, once Succeeded; null otherwise.
    const T* Result() const {
        const Detail::AssetEntry* entry = LoadedEntry();
        if (entry == nullptr) {
            return nullptr;
        }
        if constexpr (std::is_same_v<T, GameObject>) {
            return entry->Template.Get();
        } else {
            return dynamic_cast<const T*>(entry->Config.get());
        }
    }
};

class Assets {
public:
    // The store and its Runtime must outlive this.
    Assets(DocumentStore& store, const BuildList& catalogue);
    ~Assets();
    Assets(const Assets&) = delete;
    Assets& operator=(const Assets&) = delete;

    // T = GameObject for a prefab; otherwise a config class or an interface one implements.
    template <class T> AssetHandle<T> LoadAssetAsync(std::string_view address) {
        AssetHandle<T> handle;
        static_cast<AssetHandleBase&>(handle)._load = Start(address, Detail::AssetRefKindOf<T>());
        return handle;
    }
    // Lets go of the handle's asset (every copy of the handle reads released). Releasing twice logs
    // a warning and does nothing; an empty handle is ignored.
    void Release(AssetHandleBase& handle);
    // Frees every loaded asset that no handle and no AssetRef holds; returns how many.
    std::size_t UnloadUnusedAssets();
    // The store's caches freed within a wall-clock budget (see DocumentStore::IncrementalCollect).
    std::size_t IncrementalCollect(double budgetSeconds);

    std::size_t PendingCount() const { return _pending.size(); }

private:
    std::shared_ptr<Detail::AssetLoad> Start(std::string_view address, const Detail::AssetRefKind& kind);
    void Pump();
    void Step(Detail::AssetLoad& load);
    void Fail(Detail::AssetLoad& load, const std::string& reason, const DocumentProblems* problems = nullptr);

    DocumentStore& _store;
    Runtime& _runtime;
    std::map<std::string, std::string, std::less<>> _addresses;
    std::vector<std::shared_ptr<Detail::AssetLoad>> _pending;
    EndOfFrameStep _pump{_runtime, [this] { Pump(); }}; // one slice of every pending load per frame
};

} // namespace Engine::Scene
