#pragma once

#include <string>

#include "engine/anim/Animator.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Slider.h"
#include "src/level_spawner/LevelLoadingView.h"

namespace Modules::LevelSpawner {

// The loading screen: an animator playing `_showCode` / `_hideCode` on layer 0, and a progress
// slider driven only when `_hasProgressView` is set. It counts as shown from the start, so the
// first Show only activates the object and resets the bar; after a Hide, Show plays the show state
// once. The object stays active after Hide until something calls Disable (the end of the hide
// animation, say).
class AnimatedLevelLoadingView : public LevelLoadingView {
public:
    AnimatedLevelLoadingView() = default;
    // A clone keeps the scene data and starts as shown, like a fresh view.
    AnimatedLevelLoadingView(const AnimatedLevelLoadingView& other)
        : LevelLoadingView(other), _animator(other._animator), _progress(other._progress),
          _hasProgressView(other._hasProgressView), _showCode(other._showCode), _hideCode(other._hideCode) {}

    // Enable, then the show state unless the view already counts as shown.
    void Show() override;
    // Plays the hide state every time, even when already hidden.
    void Hide() override;
    void RecordProgress(float progress) override;

    // Activates the view's object and, with a progress view, sets the bar to 0.
    void Enable();
    // Deactivates the view's object.
    void Disable();

    bool IsShown() const { return _shown; }
    void SetAnimator(Engine::Anim::Animator* animator) { _animator.Set(animator); }
    void SetProgress(Engine::Ui::Slider* slider, bool hasProgressView) {
        _progress.Set(slider);
        _hasProgressView = hasProgressView;
    }

    static void Describe(Engine::Scene::TypeDesc<AnimatedLevelLoadingView>& d) {
        d.Field("_animator", &AnimatedLevelLoadingView::_animator)
            .Field("_progress", &AnimatedLevelLoadingView::_progress)
            .Field("_hasProgressView", &AnimatedLevelLoadingView::_hasProgressView)
            .Field("_showCode", &AnimatedLevelLoadingView::_showCode)
            .Field("_hideCode", &AnimatedLevelLoadingView::_hideCode);
    }

protected:
    void Awake() override;

private:
    void Play(const std::string& state);

    Engine::Scene::Ref<Engine::Anim::Animator> _animator;
    Engine::Scene::Ref<Engine::Ui::Slider> _progress;
    bool _hasProgressView = false;
    std::string _showCode = "Show";
    std::string _hideCode = "Hide";
    bool _shown = true;
};

} // namespace Modules::LevelSpawner
