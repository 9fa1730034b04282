/*
 * Runs a screen's show and hide chains and keeps the one lock through which a new run cuts off an
 * unfinished one. Enable and Disable stop the lock holder and start only the step at index 0;
 * later steps are looked up by index with Next. Init has to come first, because it binds the steps
 * to the screen and stores the world that ShowSelf needs.
 */
#include "src/ui_core/ECSUIScreen.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "src/ui_core/AScreenSwitcher.h"
#include "src/ui_core/AUIEntity.h"
#include "src/ui_core/ShowScreenTag.h"
#include "src/ui_core/UICoreLog.h"

namespace Modules::UICore {

using Engine::Core::Log;

// _lock and _world stay at their defaults, so the clone counts as uninitialised until its own Init
// and its first show or hide has no holder to stop.
ECSUIScreen::ECSUIScreen(const ECSUIScreen& other)
    : Behaviour(other), ID(other.ID), Layer(other.Layer), _extensions(other._extensions),
      _showSwitchersChain(other._showSwitchersChain), _hideSwitchersChain(other._hideSwitchersChain),
      _onShow(other._onShow), _onHide(other._onHide) {}

std::string ECSUIScreen::Label() const {
    return "screen \"" + Name() + "\" (layer " + std::to_string(Layer) + ", ID " + std::to_string(ID) + ")";
}

void ECSUIScreen::InitChain(SwitcherChain& chain, const char* chainName) {
    // Goes on past an empty slot, so the steps behind it are still bound and every gap gets its
    // own message.
    for (std::size_t i = 0; i < chain.size(); ++i) {
        if (AScreenSwitcher* step = chain[i].Get()) {
            step->Init(*this);
        } else {
            Log::Error(std::string(LogTag) + Label() + ": slot " + std::to_string(i) + " of the " +
                           chainName + " is empty; the chain ends there",
                       Name());
        }
    }
}

ECSUIScreen& ECSUIScreen::Init(Engine::Ecs::World& world, Engine::Ecs::Entity entity, std::int32_t id,
                               std::int32_t layer) {
    // ID and layer first, so that messages about the chains name the screen correctly.
    ID = id;
    Layer = layer;
    InitChain(_showSwitchersChain, "show chain");
    InitChain(_hideSwitchersChain, "hide chain");
    _world = &world;

    if (auto* rect = GetComponent<Engine::Ui::RectTransform>()) {
        rect->SetAnchorMin({0.0f, 0.0f});
        rect->SetAnchorMax({1.0f, 1.0f});
        rect->SetPivot({0.5f, 0.5f});
    } else {
        Log::Warning(std::string(LogTag) + Label() + " has no RectTransform; it cannot fill the screens root",
                     Name());
    }

    // Comes after the stretch because an extension may measure its parent in Init, as
    // ScreenSafeArea does by refreshing there.
    for (std::size_t i = 0; i < _extensions.size(); ++i) {
        if (AUIEntity* element = _extensions[i].Get()) {
            element->Init(world, entity);
        } else {
            Log::Error(std::string(LogTag) + Label() + ": slot " + std::to_string(i) +
                           " of _extensions is empty; nothing is initialised there",
                       Name());
        }
    }
    return *this;
}

void ECSUIScreen::Show() {
    Enable();
    // Enable does not wait for a step that takes time, so with a moving step in the chain the
    // listeners run while the screen is still on its way.
    _onShow.Invoke();
}

void ECSUIScreen::Hide() {
    // Listeners are called before this hide has switched anything off or started a step.
    _onHide.Invoke();
    Disable();
}

void ECSUIScreen::Enable() {
    // Both chains share the lock, so this also stops a hide that is still moving; otherwise it
    // would go on working against the new show.
    UnlockSwithcer(true);
    if (_showSwitchersChain.empty()) {
        GetGameObject().SetActive(true);
        return;
    }
    if (AScreenSwitcher* first = _showSwitchersChain.front().Get()) first->Show(0);
}

void ECSUIScreen::Disable() {
    UnlockSwithcer(true);
    if (!_hideSwitchersChain.empty()) {
        if (AScreenSwitcher* first = _hideSwitchersChain.front().Get()) first->Hide(0);
        return;
    }
    if (!_showSwitchersChain.empty()) {
        // Its successor is looked up in the (empty) hide chain: this one step is the whole hide.
        if (AScreenSwitcher* first = _showSwitchersChain.front().Get()) first->Hide(0);
        return;
    }
    GetGameObject().SetActive(false);
}

void ECSUIScreen::ShowSelf() {
    Engine::Ecs::World* world = _world.Get();
    if (world == nullptr) return;
    ShowScreenTag& request = world->NewEntity().Get<ShowScreenTag>();
    request.Layer = Layer;
    request.ID = ID;
}

void ECSUIScreen::LockSwithcer(AScreenSwitcher* switcher) {
    if (AScreenSwitcher* holder = _lock.Get()) holder->StopChain();
    _lock.Set(switcher);
}

void ECSUIScreen::UnlockSwithcer(bool checkLock) {
    if (checkLock) {
        // Without checkLock the holder is not stopped, only forgotten.
        if (AScreenSwitcher* holder = _lock.Get()) holder->StopChain();
    }
    _lock.Reset();
}

AScreenSwitcher* ECSUIScreen::Next(const SwitcherChain& chain, std::int32_t current) const {
    // Widened before the addition so that the largest index cannot overflow. In a chain of three,
    // current 1 gives 2, the last step, and current 2 gives 3, which is past the end and returns
    // null.
    const long long next = static_cast<long long>(current) + 1;
    if (next < 0 || next >= static_cast<long long>(chain.size())) return nullptr;
    return chain[static_cast<std::size_t>(next)].Get();
}

} // namespace Modules::UICore
