/*
 * Finds screen templates by layer and then by ID, with linear scans in which the first match wins.
 * The collection picks the layer and leaves the ID to it. A miss at any level comes back as null
 * without a message, so reporting is up to the caller.
 */
#include "src/ui_core/ScreensCollection.h"

#include "src/ui_core/ECSUIScreen.h"

namespace Modules::UICore {

const ECSUIScreen* ScreenIDEntry::Template() const {
    const Engine::Scene::GameObject* root = Screen.Get();
    return root != nullptr ? root->GetComponent<ECSUIScreen>() : nullptr;
}

const ScreenIDEntry* ScreenCollectionLayer::FindEntry(std::int32_t id) const {
    for (const ScreenIDEntry& entry : Screens)
        if (entry.ID == id) return &entry;
    return nullptr;
}

// Null does not tell a missing ID from an entry without a usable prefab; FindEntry does.
const ECSUIScreen* ScreenCollectionLayer::GetScreen(std::int32_t id) const {
    const ScreenIDEntry* entry = FindEntry(id);
    return entry != nullptr ? entry->Template() : nullptr;
}

const ScreenCollectionLayer* ScreensCollection::FindLayer(std::int32_t layer) const {
    for (const auto& ref : Layers)
        if (const ScreenCollectionLayer* candidate = ref.Get();
            candidate != nullptr && candidate->LayerID == layer)
            return candidate;
    return nullptr;
}

const ScreenIDEntry* ScreensCollection::FindEntry(std::int32_t id, std::int32_t layer) const {
    const ScreenCollectionLayer* found = FindLayer(layer);
    return found != nullptr ? found->FindEntry(id) : nullptr;
}

// The ID comes before the layer; both are plain integers, so swapped arguments would still
// compile.
const ECSUIScreen* ScreensCollection::GetScreen(std::int32_t id, std::int32_t layer) const {
    const ScreenCollectionLayer* found = FindLayer(layer);
    return found != nullptr ? found->GetScreen(id) : nullptr;
}

} // namespace Modules::UICore
