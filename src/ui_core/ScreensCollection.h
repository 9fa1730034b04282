#pragma once
// The screen templates by layer and ID (configuration assets).
//
//   {"type": "ScreensCollection", "Layers": ["screens/layer0.json"]}
//   {"type": "ScreenCollectionLayer", "LayerID": 0,
//    "Screens": [{"ID": 0, "Screen": "screens/gameplay_screen.json"}]}
//
// A screen template is a prefab whose root carries an ECSUIScreen.

#include <cstdint>
#include <vector>

#include "engine/scene/AssetRef.h"
#include "engine/scene/ConfigAsset.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"

namespace Modules::UICore {

class ECSUIScreen;

struct ScreenIDEntry {
    std::int32_t ID = 0;
    Engine::Scene::AssetRef<Engine::Scene::GameObject> Screen;

    // The ECSUIScreen on the prefab's root; null when the prefab is unset or its root has none.
    const ECSUIScreen* Template() const;

    static void Describe(Engine::Scene::TypeDesc<ScreenIDEntry>& d) {
        d.Field("ID", &ScreenIDEntry::ID).Field("Screen", &ScreenIDEntry::Screen);
    }
};

class ScreenCollectionLayer : public Engine::Scene::ConfigAsset {
public:
    std::int32_t LayerID = 0;
    std::vector<ScreenIDEntry> Screens;

    // The first entry whose ID matches; null when none does.
    const ScreenIDEntry* FindEntry(std::int32_t id) const;
    // The template of the first entry whose ID matches; null when none does (or its prefab has no
    // screen on its root).
    const ECSUIScreen* GetScreen(std::int32_t id) const;

    static void Describe(Engine::Scene::TypeDesc<ScreenCollectionLayer>& d) {
        d.Field("LayerID", &ScreenCollectionLayer::LayerID).Field("Screens", &ScreenCollectionLayer::Screens);
    }
};

class ScreensCollection : public Engine::Scene::ConfigAsset {
public:
    std::vector<Engine::Scene::AssetRef<ScreenCollectionLayer>> Layers;

    // The first layer whose LayerID matches; later layers with the same LayerID are never consulted.
    // Null when none matches (empty slots are passed over).
    const ScreenCollectionLayer* FindLayer(std::int32_t layer) const;
    // That layer's entry for `id`; null when the layer is missing or does not hold it.
    const ScreenIDEntry* FindEntry(std::int32_t id, std::int32_t layer) const;
    // The template for (layer, id); null when there is none.
    const ECSUIScreen* GetScreen(std::int32_t id, std::int32_t layer) const;

    static void Describe(Engine::Scene::TypeDesc<ScreensCollection>& d) {
        d.Field("Layers", &ScreensCollection::Layers);
    }
};

} // namespace Modules::UICore
