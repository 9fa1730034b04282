/*
 * Works through screen requests one at a time, with one UIScreen record per created screen
 * remembering which are active. Run hands each request to Handle, which updates the records of the
 * requested layer and turns to CreateScreen when none has the ID. CreateScreen gets its template
 * from FindTemplate and adds the new record. Destroy takes down the objects behind the records.
 */
#include "src/ui_core/ScreenSwitchSystem.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Runtime.h"
#include "src/ui_core/ECSUIScreen.h"
#include "src/ui_core/UICoreLog.h"
#include "src/ui_core/UIUpdate.h"

namespace Modules::UICore {

using Engine::Core::Log;
using Engine::Ecs::Entity;

namespace {

std::string Slot(const ShowScreenTag& request) {
    return "layer " + std::to_string(request.Layer) + ", ID " + std::to_string(request.ID);
}

} // namespace

ScreenSwitchSystem::ScreenSwitchSystem(Engine::Scene::AssetRef<ScreensCollection> screensCollection,
                                       Engine::Scene::Ref<Engine::Scene::Transform> screensRoot)
    : _screensCollection(std::move(screensCollection)), _screensRoot(std::move(screensRoot)) {}

void ScreenSwitchSystem::Run() {
    for (int r : *_filter) {
        const Entity requestEntity = _filter->GetEntity(r);
        // Gone or no longer a request (changed by a listener earlier in this run): nothing to do.
        if (!requestEntity.IsAlive() || !requestEntity.Has<ShowScreenTag>()) continue;
        // A copy, so Handle keeps valid values whatever the listeners it triggers do to the
        // request entity.
        const ShowScreenTag request = _filter->Get<ShowScreenTag>(r);
        Handle(request);
        _world->NewEntity().Get<UIUpdate>();
        requestEntity.Destroy();
    }
}

void ScreenSwitchSystem::Destroy() {
    for (int s : *_screens) {
        ECSUIScreen* screen = _screens->Get<UIScreen>(s).Screen.Get();
        if (screen == nullptr) continue;
        Engine::Scene::GameObject& object = screen->GetGameObject();
        object.SetActive(false);
        object.GetRuntime().Destroy(object);
    }
}

// Example: layer 0 has records for ID 1, active, and ID 2. A request for layer 0, ID 2 hides 1 and
// shows 2 in one pass, in record order, and leaves other layers alone.
void ScreenSwitchSystem::Handle(const ShowScreenTag& request) {
    _screenFound = false;
    for (int s : *_screens) {
        UIScreen& screen = _screens->Get<UIScreen>(s);
        if (screen.Layer != request.Layer) continue;
        ECSUIScreen* ui = screen.Screen.Get();
        if (screen.ID == request.ID) {
            // The flag changes before Show, and likewise before Hide below, so listeners already
            // find the new state in the record.
            screen.Active = true;
            if (ui != nullptr)
                ui->Show();
            else
                Log::Error(std::string(LogTag) + "the screen object of " + Slot(request) +
                           " is gone; it cannot be shown");
            const Entity entity = _screens->GetEntity(s);
            // A listener called by Show may have destroyed the entity, hence the test before
            // tagging it.
            if (entity.IsAlive()) entity.Get<ScreenUpdateTag>();
            // Counts as found even when the object is gone, so no second record is made for the
            // same layer and ID.
            _screenFound = true;
        } else if (screen.Active) {
            screen.Active = false;
            if (ui != nullptr) ui->Hide();
        }
    }
    // A hide-only request ends here: the loop has hidden the layer's active screens and nothing is
    // to be created.
    if (!_screenFound && request.ID != ShowScreenTag::HideLayerID) CreateScreen(request);
}

// Goes down from collection to layer, entry and prefab one level at a time, instead of calling
// GetScreen, so that the message can say which level failed.
const ECSUIScreen* ScreenSwitchSystem::FindTemplate(const ShowScreenTag& request) const {
    const ScreensCollection* collection = _screensCollection.Get();
    if (collection == nullptr) {
        Log::Error(std::string(LogTag) + "no screens collection is set; the request for " + Slot(request) +
                   " is dropped");
        return nullptr;
    }
    const std::string source = "the screens collection \"" + collection->AssetPath() + "\"";
    const ScreenCollectionLayer* layer = collection->FindLayer(request.Layer);
    if (layer == nullptr) {
        Log::Error(std::string(LogTag) + source + " has no layer " + std::to_string(request.Layer) +
                   "; the request for " + Slot(request) + " is dropped");
        return nullptr;
    }
    const ScreenIDEntry* entry = layer->FindEntry(request.ID);
    if (entry == nullptr) {
        Log::Error(std::string(LogTag) + "layer " + std::to_string(request.Layer) + " of " + source +
                   " has no screen with ID " + std::to_string(request.ID) + "; the request for " +
                   Slot(request) + " is dropped");
        return nullptr;
    }
    const ECSUIScreen* original = entry->Template();
    if (original == nullptr) {
        // Reached for two causes that the message tells apart: the entry names no prefab, or its
        // prefab has no ECSUIScreen on the root.
        Log::Error(std::string(LogTag) + "the screen for " + Slot(request) + " in " + source +
                   (entry->Screen.IsSet()
                        ? ", the prefab \"" + entry->Screen.Path() + "\", has no ECSUIScreen on its root"
                        : " has no prefab") +
                   "; the request is dropped");
    }
    return original;
}

void ScreenSwitchSystem::CreateScreen(const ShowScreenTag& request) {
    const ECSUIScreen* original = FindTemplate(request);
    // Checked before the entity is made, so a dropped request leaves no entity without a screen
    // behind.
    if (original == nullptr) return;

    const Entity entity = _world->NewEntity();
    Engine::Scene::Runtime& runtime = original->GetRuntime();
    ECSUIScreen& copy = runtime.Instantiate(*original, _screensRoot.Get());
    // Has to precede Show, because the chain steps learn their screen here.
    ECSUIScreen& screen = copy.Init(*_world, entity, request.ID, request.Layer);
    // Filled in before Show, so that a show listener looking at the records finds this screen
    // complete and active.
    UIScreen& record = entity.Get<UIScreen>();
    record.Layer = request.Layer;
    record.ID = request.ID;
    record.Active = true;
    record.Screen.Set(&screen);
    screen.Show();
    // The show listeners have run by now and may have destroyed the entity.
    if (entity.IsAlive()) entity.Get<ScreenUpdateTag>();
}

} // namespace Modules::UICore
