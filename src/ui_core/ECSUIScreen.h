#pragma once
// A screen: the scene behaviour on the root object of a screen template (the object has a
// RectTransform). The screen switching system instantiates it under the screens root on its first
// request, binds it to a new entity with Init, and then shows and hides it on request.
//
// Showing runs the show chain, hiding the hide chain: ordered lists of switcher steps where every
// step starts the next once its own work is done (AScreenSwitcher). The screen holds one lock
// slot naming the step that currently runs; a step that needs time takes it, and taking it (or any
// show or hide of the screen) stops the step that held it, so an interrupted chain never continues.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ecs/Entity.h"
#include "engine/ecs/World.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/UiEvent.h"
#include "src/ui_core/AScreenSwitcher.h"
#include "src/ui_core/AUIEntity.h"

namespace Modules::UICore {

class ECSUIScreen : public Engine::Scene::Behaviour {
public:
    using SwitcherChain = std::vector<Engine::Scene::Ref<AScreenSwitcher>>;

    // Set by Init.
    std::int32_t ID = 0;
    std::int32_t Layer = 0;

    ECSUIScreen() = default;
    // A clone copies the chains, extensions and event calls (remapped into the clone), never the
    // lock or the world.
    ECSUIScreen(const ECSUIScreen& other);

    // Binds the screen: initialises both chains (every step learns its screen), stores the world,
    // ID and layer, stretches the screen's RectTransform over its parent (anchors (0, 0)-(1, 1),
    // pivot centred, offsets kept) and initialises every extension in list order with (world,
    // entity). Empty slots in the chains or extensions are logged as errors naming the slot.
    // Returns this screen.
    virtual ECSUIScreen& Init(Engine::Ecs::World& world, Engine::Ecs::Entity entity, std::int32_t id,
                              std::int32_t layer);
    // Enable, then the OnShow event.
    virtual void Show();
    // The OnHide event, then Disable.
    virtual void Hide();

    // Stops the step holding the lock; then runs the show chain from its first step, or, with an
    // empty show chain, activates the screen's object.
    void Enable();
    // Stops the step holding the lock; then runs the hide chain from its first step; with an empty
    // hide chain only the hide action of the show chain's first step; with no chains at all,
    // deactivates the screen's object.
    void Disable();

    // Requests this screen (a new entity with ShowScreenTag {Layer, ID}); nothing before Init.
    // For binding to UI events ("ShowSelf").
    void ShowSelf();

    // Stops the step that holds the lock (a destroyed one counts as none), then gives it to
    // `switcher`.
    void LockSwithcer(AScreenSwitcher* switcher);
    // Releases the lock; with checkLock the holder is stopped first.
    void UnlockSwithcer(bool checkLock);
    // The step after `current` in `chain`, or null past its end (or for an empty or destroyed slot).
    AScreenSwitcher* Next(const SwitcherChain& chain, std::int32_t current) const;

    SwitcherChain& ShowSwitchersChain() { return _showSwitchersChain; }
    const SwitcherChain& ShowSwitchersChain() const { return _showSwitchersChain; }
    void SetShowSwitchersChain(SwitcherChain chain) { _showSwitchersChain = std::move(chain); }
    SwitcherChain& HideSwitchersChain() { return _hideSwitchersChain; }
    const SwitcherChain& HideSwitchersChain() const { return _hideSwitchersChain; }
    void SetHideSwitchersChain(SwitcherChain chain) { _hideSwitchersChain = std::move(chain); }
    std::vector<Engine::Scene::Ref<AUIEntity>>& Extensions() { return _extensions; }
    Engine::Ui::UiEvent& OnShow() { return _onShow; }
    Engine::Ui::UiEvent& OnHide() { return _onHide; }

    // The step holding the lock, or null.
    AScreenSwitcher* Lock() const { return _lock.Get(); }
    // Null before Init.
    // Null before Init and once that world is gone.
    Engine::Ecs::World* World() const { return _world.Get(); }
    bool IsInitialized() const { return _world.Get() != nullptr; }
    // `screen "Name" (layer 0, ID 1)`, for messages.
    std::string Label() const;

    static void Describe(Engine::Scene::TypeDesc<ECSUIScreen>& d) {
        d.Field("ID", &ECSUIScreen::ID)
            .Field("Layer", &ECSUIScreen::Layer)
            .Field("_extensions", &ECSUIScreen::_extensions)
            .Field("_showSwitchersChain", &ECSUIScreen::_showSwitchersChain)
            .Field("_hideSwitchersChain", &ECSUIScreen::_hideSwitchersChain)
            .Field("_onShow", &ECSUIScreen::_onShow)
            .Field("_onHide", &ECSUIScreen::_onHide);
    }

protected:
    void InitChain(SwitcherChain& chain, const char* chainName);

private:
    std::vector<Engine::Scene::Ref<AUIEntity>> _extensions;
    SwitcherChain _showSwitchersChain;
    SwitcherChain _hideSwitchersChain;
    Engine::Ui::UiEvent _onShow;
    Engine::Ui::UiEvent _onHide;
    Engine::Scene::Ref<AScreenSwitcher> _lock;
    Engine::Ecs::WorldRef _world; // the screen may outlive its world (destroyed at the frame's end)
};

} // namespace Modules::UICore
