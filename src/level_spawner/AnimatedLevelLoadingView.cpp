/*
 * Drives a loading screen through an optional animator and an optional progress slider. _shown
 * links Show and Hide: it lets a repeated Show reset the bar without replaying the animation. Both
 * parts are fetched through their Ref on each use and skipped when null.
 */
#include "src/level_spawner/AnimatedLevelLoadingView.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "src/level_spawner/LevelSpawnerLog.h"

namespace Modules::LevelSpawner {

void AnimatedLevelLoadingView::Show() {
    // Runs before the _shown test because a view that counts as shown may still be inactive, as it
    // can be on the first Show.
    Enable();
    if (_shown) return;
    Play(_showCode);
    _shown = true;
}

void AnimatedLevelLoadingView::Hide() {
    Play(_hideCode);
    _shown = false;
}

void AnimatedLevelLoadingView::RecordProgress(float progress) {
    if (!_hasProgressView) return;
    if (Engine::Ui::Slider* slider = _progress.Get()) slider->SetValue(progress);
}

void AnimatedLevelLoadingView::Enable() {
    GetGameObject().SetActive(true);
    if (!_hasProgressView) return;
    if (Engine::Ui::Slider* slider = _progress.Get()) slider->SetValue(0.0f);
}

void AnimatedLevelLoadingView::Disable() { GetGameObject().SetActive(false); }

void AnimatedLevelLoadingView::Play(const std::string& state) {
    if (Engine::Anim::Animator* animator = _animator.Get()) animator->Play(state, 0, 0.0f);
}

void AnimatedLevelLoadingView::Awake() {
    // Missing parts are scene errors: the view still activates and deactivates, without them.
    if (_animator.Get() == nullptr)
        Engine::Core::Log::Error(std::string(LogTag) + "AnimatedLevelLoadingView on \"" + Name() +
                                     "\" has no _animator set; it shows and hides without animation",
                                 Name());
    // A null slider is an error only with _hasProgressView set; otherwise the methods above never
    // read it.
    if (_hasProgressView && _progress.Get() == nullptr)
        Engine::Core::Log::Error(std::string(LogTag) + "AnimatedLevelLoadingView on \"" + Name() +
                                     "\" has _hasProgressView set but no _progress slider; progress is not shown",
                                 Name());
}

} // namespace Modules::LevelSpawner
