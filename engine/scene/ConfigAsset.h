#pragma once
// Configuration assets: typed documents of their own ("type": "GameConfig"), loaded once per path,
// shared by everything that references them and read-only at run time.
//
//   class GameConfig : public ConfigAsset {
//   public:
//     int StartMoney = 0;
//     AssetRef<GameObject> CoinPrefab;
//     static void Describe(TypeDesc<GameConfig>& d) {
//       d.Field("StartMoney", &GameConfig::StartMoney).Field("CoinPrefab", &GameConfig::CoinPrefab);
//     }
//   };
//   store.ConfigTypes().Register<GameConfig>("GameConfig");
//
// Config types are polymorphic and made by a factory from the registry, so one can also implement
// an interface (a systems provider, an installer) that code reaches through AssetRef<Interface>.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/core/TypeName.h"
#include "engine/scene/Reflection.h"

namespace Engine::Scene {

class Runtime;

class ConfigAsset {
public:
    virtual ~ConfigAsset() = default;

    // The document it came from, relative to the asset folder ("configs/game.json"); empty for one
    // made in code.
    const std::string& AssetPath() const { return _assetPath; }
    // The runtime whose document store loaded it (its engine services: the preference store...);
    // null for one made in code.
    Runtime* LoadedBy() const { return _loadedBy; }

protected:
    ConfigAsset() = default;
    ConfigAsset(const ConfigAsset&) = default;
    ConfigAsset& operator=(const ConfigAsset&) = default;

private:
    friend class DocumentStore;
    std::string _assetPath;
    Runtime* _loadedBy = nullptr;
};

struct ConfigAssetType {
    std::string Name; // as documents write it
    std::string CppName;
    const std::type_info* Info = nullptr;
    // From T::Describe; null when the type has no fields.
    const StructDesc* Fields = nullptr;
    std::unique_ptr<ConfigAsset> (*Create)() = nullptr;
    // Address of the T inside an asset of this type, as the field accessors expect it.
    void* (*Described)(ConfigAsset& asset) = nullptr;
};

template <class T> const ConfigAssetType& ConfigAssetTypeOf() {
    static_assert(std::is_base_of_v<ConfigAsset, T>, "config asset types derive from ConfigAsset");
    static_assert(std::is_default_constructible_v<T> && !std::is_abstract_v<T>,
                  "config asset types need a default constructor");
    static const ConfigAssetType type = [] {
        ConfigAssetType t;
        t.CppName = Core::TypeName<T>();
        t.Info = &typeid(T);
        t.Fields = StructDescOf<T>();
        t.Create = []() -> std::unique_ptr<ConfigAsset> { return std::make_unique<T>(); };
        t.Described = [](ConfigAsset& asset) -> void* { return static_cast<T*>(&asset); };
        return t;
    }();
    return type;
}

// Names of config asset types. A DocumentStore owns one (DocumentStore::ConfigTypes()).
class ConfigAssetTypes {
public:
    // A name taken by another type, a second name for one type, or one of the document kinds
    // ("Scene", "Prefab", "Manifest") logs an error and registers nothing.
    template <class T> bool Register(std::string name) {
        return RegisterType(std::move(name), ConfigAssetTypeOf<T>());
    }

    // Null when nothing of that name or type is registered.
    const ConfigAssetType* Find(std::string_view name) const;
    const ConfigAssetType* Find(const std::type_info& info) const;
    // The registered type of a loaded asset.
    const ConfigAssetType* TypeOf(const ConfigAsset& asset) const { return Find(typeid(asset)); }
    // Registered names in alphabetical order.
    std::vector<std::string> Names() const;

private:
    bool RegisterType(std::string name, const ConfigAssetType& type);

    // The registry keeps its own copies: one C++ type may be named differently per store.
    std::map<std::string, ConfigAssetType, std::less<>> _byName;
    std::map<std::type_index, std::string> _names;
};

} // namespace Engine::Scene
