#pragma once
// AssetRef<T>: a field that refers to another document by its path inside the asset folder.
//
//   AssetRef<GameObject> CoinPrefab;    // a prefab: Get() is its template (inactive, not in any
//                                       // scene); clone it with Runtime::Instantiate(*CoinPrefab)
//   AssetRef<GameConfig> Config;        // a config asset: Get() is the one shared, read-only instance
//   AssetRef<ISystemsProvider> Provider // any config asset implementing that interface
//
// Documents write the path ("prefabs/coin.json") or null. A reference keeps its asset loaded:
// DocumentStore::UnloadUnusedAssets frees only assets that no AssetRef and no handle holds. Copies
// share the asset (cheap, single-threaded). Reading a reference after its store is gone gives null.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/TypeName.h"
#include "engine/scene/ConfigAsset.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Reflection.h"

namespace Engine::Scene {

namespace Detail {

// Where a local id of a prefab document sits inside its template, by structure (child indices from
// the root, then the n-th component of a type) so the same place can be found in any clone.
struct IdLocation {
    std::vector<std::uint32_t> ChildPath;
    const ComponentType* Component = nullptr; // null: the object itself
    std::uint32_t Occurrence = 0;             // among the object's components of that type
};

enum class AssetKind { Prefab, Config };

// One loaded document, shared by every reference to it.
struct AssetEntry {
    std::string Path; // normalised, relative to the asset folder
    AssetKind Kind = AssetKind::Config;
    Ref<GameObject> Template;            // Prefab
    std::unique_ptr<ConfigAsset> Config; // Config
    std::string ConfigTypeName;          // Config: the document's "type"
    // Prefab: every local id of the document, ids inside nested prefab instances as "instance/id".
    std::map<std::string, IdLocation, std::less<>> Ids;
};

} // namespace Detail

class AssetRefBase {
public:
    bool IsSet() const { return _entry != nullptr; }
    // The document's path inside the asset folder; empty when not set.
    const std::string& Path() const;
    void Reset() { _entry.reset(); }

    // For loaders: points the reference at a loaded entry (null empties it). The entry's kind must
    // suit the reference; DocumentStore checks that before it calls this.
    void SetEntry(std::shared_ptr<const Detail::AssetEntry> entry) { _entry = std::move(entry); }
    const std::shared_ptr<const Detail::AssetEntry>& Entry() const { return _entry; }

    // Equal when both refer to the same loaded document.
    bool operator==(const AssetRefBase& other) const { return _entry == other._entry; }

protected:
    std::shared_ptr<const Detail::AssetEntry> _entry;
};

template <class T> class AssetRef;

namespace Detail {

// What an AssetRef<T> accepts (the CustomData of its ValueType).
struct AssetRefKind {
    bool Prefab = false;    // T is GameObject
    std::string TargetName; // "GameObject", "GameConfig", ...
    bool (*Accepts)(const ConfigAsset& asset) = nullptr;
    // The AssetRef<T> stored at `storage`, as its base.
    AssetRefBase& (*Base)(void* storage) = nullptr;
    const AssetRefBase& (*ConstBase)(const void* storage) = nullptr;
};

// The CustomTag of every AssetRef<T> ValueType.
extern const int AssetRefTag;

template <class T> const AssetRefKind& AssetRefKindOf() {
    static const AssetRefKind kind = [] {
        AssetRefKind k;
        k.Prefab = std::is_same_v<T, GameObject>;
        const std::string full = Core::TypeName<T>();
        const std::size_t colon = full.rfind("::");
        k.TargetName = colon == std::string::npos ? full : full.substr(colon + 2);
        k.Base = [](void* storage) -> AssetRefBase& { return *static_cast<AssetRef<T>*>(storage); };
        k.ConstBase = [](const void* storage) -> const AssetRefBase& {
            return *static_cast<const AssetRef<T>*>(storage);
        };
        if constexpr (!std::is_same_v<T, GameObject>) {
            k.Accepts = [](const ConfigAsset& asset) {
                if constexpr (std::is_same_v<T, ConfigAsset>) {
                    (void)asset;
                    return true; // every config asset is one
                } else {
                    return dynamic_cast<const T*>(&asset) != nullptr;
                }
            };
        }
        return k;
    }();
    return kind;
}

} // namespace Detail

// T may be incomplete where the field is declared (a config referring to its own type).
template <class T> class AssetRef : public AssetRefBase {
public:
    // The prefab template or the config asset; null when not set (or after its store is gone).
    const T* Get() const {
        static_assert(std::is_same_v<T, GameObject> || std::is_polymorphic_v<T>,
                      "AssetRef<T> needs GameObject (a prefab) or a polymorphic config type or interface");
        if (_entry == nullptr) {
            return nullptr;
        }
        if constexpr (std::is_same_v<T, GameObject>) {
            return _entry->Template.Get();
        } else {
            return dynamic_cast<const T*>(_entry->Config.get());
        }
    }
    const T* operator->() const { return Get(); }
    const T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    // Config assets only: the shared instance for calls of an interface it implements whose
    // operations are not const (a systems provider building its group). The fields loaded from the
    // document are shared by every user: do not change them.
    T* Instance() const requires(!std::is_same_v<T, GameObject>) { return const_cast<T*>(Get()); }
};

template <class T> struct ValueTraits<AssetRef<T>> {
    static void Make(ValueType& t) {
        t.Kind = ValueKind::Custom;
        t.Name = "AssetRef<" + Detail::AssetRefKindOf<T>().TargetName + ">";
        t.CustomTag = &Detail::AssetRefTag;
        t.CustomData = &Detail::AssetRefKindOf<T>();
    }
};

} // namespace Engine::Scene
