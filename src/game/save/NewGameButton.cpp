/*
 * Drives the New game dialogue with three button listeners, attached at wake and detached on
 * destruction: one shows the panel, one hides it, and one drops the saved round and reloads the
 * play scene. Confirm looks up both services before it changes anything. A listener id of 0 means
 * that nothing was attached.
 */
#include "src/game/save/NewGameButton.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "src/game/save/RoundArchive.h"

namespace Modules::Quorvel::Save {

void NewGameButton::Ask() {
    if (auto* panel = _confirmation.Get()) panel->SetActive(true);
}

void NewGameButton::Cancel() {
    if (auto* panel = _confirmation.Get()) panel->SetActive(false);
}

void NewGameButton::Confirm() {
    Engine::Scene::Runtime& runtime = GetRuntime();
    auto* archive = runtime.Services().Get<RoundArchive>();
    auto* scenes = runtime.Services().Get<Engine::Scene::SceneManager>();
    if (archive == nullptr || scenes == nullptr) {
        Engine::Core::Log::Error("NewGameButton on \"" + Name() + "\": no " +
                                     (archive == nullptr ? "saved-round archive" : "scene manager") +
                                     "; the round goes on",
                                 Name());
        return;
    }
    Cancel();
    // Clearing comes before the load because it ends the archive's generation: if the old round
    // still tries to save while its scene goes away, that write is refused.
    if (!archive->Clear())
        Engine::Core::Log::Warning("NewGameButton: the saved round could not be removed from the store; this "
                                   "session starts fresh and saves over it",
                                   Name());
    scenes->LoadScene(PlaySceneIndex);
}

void NewGameButton::Awake() {
    // Collects the name of each unset field, so a single error lists them together: without a
    // cancel button and a panel it reads "has no _cancelButton _confirmation set".
    std::string missing;
    if (auto* button = _button.Get())
        _askListener = button->OnClick.AddListener([this] { Ask(); });
    else
        missing += " _button";
    if (auto* button = _confirmButton.Get())
        _confirmListener = button->OnClick.AddListener([this] { Confirm(); });
    else
        missing += " _confirmButton";
    if (auto* button = _cancelButton.Get())
        _cancelListener = button->OnClick.AddListener([this] { Cancel(); });
    else
        missing += " _cancelButton";
    if (_confirmation.Get() == nullptr) missing += " _confirmation";
    if (!missing.empty())
        Engine::Core::Log::Error("NewGameButton on \"" + Name() + "\" has no" + missing + " set", Name());
}

void NewGameButton::OnDestroy() {
    // The button may already be destroyed by now, in which case its reference reads null and there
    // is nothing to detach from.
    if (auto* button = _button.Get(); button != nullptr && _askListener != 0)
        button->OnClick.RemoveListener(_askListener);
    if (auto* button = _confirmButton.Get(); button != nullptr && _confirmListener != 0)
        button->OnClick.RemoveListener(_confirmListener);
    if (auto* button = _cancelButton.Get(); button != nullptr && _cancelListener != 0)
        button->OnClick.RemoveListener(_cancelListener);
    _askListener = _confirmListener = _cancelListener = 0;
}

} // namespace Modules::Quorvel::Save
