// The loading view's show / hide / progress rules, and its shipped document.

#include <gtest/gtest.h>

#include <string>

#include "engine/anim/AnimTypes.h"
#include "engine/anim/Animator.h"
#include "engine/scene/DocumentStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiTypes.h"
#include "src/level_spawner/AnimatedLevelLoadingView.h"
#include "src/level_spawner/LevelSpawnerTypes.h"
#include "src/level_spawner/LevelsCollection.h"

using Modules::LevelSpawner::AnimatedLevelLoadingView;

namespace {

Engine::Anim::AnimatorController ShowHideController() {
    Engine::Anim::AnimatorController controller;
    Engine::Anim::AnimatorLayer layer;
    layer.DefaultState = "Idle";
    for (const char* name : {"Idle", "Show", "Hide"}) {
        Engine::Anim::AnimatorState state;
        state.Name = name;
        state.Duration = 1.0f;
        layer.States.push_back(state);
    }
    controller.Layers.push_back(layer);
    return controller;
}

// A view on its own object with an animator and a slider. State() reads which state the animator
// was last told to play; Advance moves it on so that a replay shows as time 0 again.
struct ViewFixture {
    explicit ViewFixture(bool hasProgress = true) {
        Engine::Scene::GameObject& object = Runtime.CreateObject("Loading");
        Animator = &object.AddComponent<Engine::Anim::Animator>(ShowHideController());
        Slider = &object.AddComponent<Engine::Ui::Slider>();
        View = &object.AddComponent<AnimatedLevelLoadingView>();
        View->SetAnimator(Animator);
        View->SetProgress(Slider, hasProgress);
        Object = &object;
    }
    std::string State() const { return std::string(Animator->GetCurrentStateInfo(0).Name); }
    float Time() const { return Animator->GetCurrentStateInfo(0).NormalizedTime; }

    Engine::Scene::Runtime Runtime;
    Engine::Scene::GameObject* Object = nullptr;
    Engine::Anim::Animator* Animator = nullptr;
    Engine::Ui::Slider* Slider = nullptr;
    AnimatedLevelLoadingView* View = nullptr;
};

TEST(AnimatedLevelLoadingView, FirstShowOnlyEnablesAndResetsTheBar) {
    ViewFixture f;
    f.Object->SetActive(false);
    f.Slider->SetValue(0.7f);
    f.View->Show();
    EXPECT_TRUE(f.Object->ActiveSelf());
    EXPECT_EQ(f.Slider->Value(), 0.0f);
    EXPECT_EQ(f.State(), "Idle"); // counts as shown from the start: no show animation
    EXPECT_TRUE(f.View->IsShown());
}

TEST(AnimatedLevelLoadingView, HideThenShowPlaysEachStateFromTheStart) {
    ViewFixture f;
    f.View->Hide();
    EXPECT_EQ(f.State(), "Hide");
    EXPECT_FALSE(f.View->IsShown());
    EXPECT_TRUE(f.Object->ActiveSelf()); // stays until Disable
    f.Animator->Advance(0.0f); // a state just entered advances from the next evaluation
    f.Animator->Advance(0.5f);
    ASSERT_FLOAT_EQ(f.Time(), 0.5f);
    f.View->Hide(); // already hidden: plays again from 0
    EXPECT_EQ(f.State(), "Hide");
    EXPECT_FLOAT_EQ(f.Time(), 0.0f);

    f.View->Show();
    EXPECT_EQ(f.State(), "Show");
    f.Animator->Advance(0.0f);
    f.Animator->Advance(0.5f);
    f.Slider->SetValue(0.4f);
    f.View->Show(); // second Show in a row: no replay, but the bar resets
    EXPECT_EQ(f.State(), "Show");
    EXPECT_FLOAT_EQ(f.Time(), 0.5f);
    EXPECT_EQ(f.Slider->Value(), 0.0f);

    f.View->Disable();
    EXPECT_FALSE(f.Object->ActiveSelf());
}

TEST(AnimatedLevelLoadingView, ProgressDrivesTheSliderOnlyWithAProgressView) {
    ViewFixture with(true);
    with.View->RecordProgress(0.35f);
    EXPECT_FLOAT_EQ(with.Slider->Value(), 0.35f);

    ViewFixture without(false);
    without.Slider->SetValue(0.6f);
    without.View->RecordProgress(0.35f);
    without.View->Show();
    EXPECT_FLOAT_EQ(without.Slider->Value(), 0.6f); // never touched
}

// The shipped loading view and levels collection load clean, with the parts the view drives.
TEST(LevelSpawnerDocuments, ShippedLoadingViewAndCollectionLoad) {
    Engine::Scene::Runtime runtime;
    Engine::Scene::DocumentStore store(runtime, QUORVEL_SOURCE_DIR "/assets");
    Engine::Ui::RegisterUiTypes(runtime.Types());
    Engine::Anim::RegisterAnimTypes(runtime.Types());
    Modules::LevelSpawner::RegisterLevelSpawnerTypes(runtime.Types(), store.ConfigTypes());

    EXPECT_EQ(Engine::Scene::ProblemText(store.Check("level_loading/loading_view.json")), "");
    auto prefab = store.Load<Engine::Scene::GameObject>("level_loading/loading_view.json");
    ASSERT_TRUE(prefab.Ok()) << Engine::Scene::ProblemText(prefab.Problems());
    Engine::Scene::GameObject& view = runtime.Instantiate(*prefab.Value());
    auto* loading = view.GetComponent<AnimatedLevelLoadingView>();
    ASSERT_NE(loading, nullptr);
    auto* animator = view.GetComponent<Engine::Anim::Animator>();
    ASSERT_NE(animator, nullptr);
    Engine::Ui::Slider* slider = view.GetComponentInChildren<Engine::Ui::Slider>();
    ASSERT_NE(slider, nullptr);
    loading->RecordProgress(0.5f);
    EXPECT_FLOAT_EQ(slider->Value(), 0.5f);
    loading->Hide();
    EXPECT_EQ(std::string(animator->GetCurrentStateInfo(0).Name), "Hide");
    loading->Show();
    EXPECT_EQ(std::string(animator->GetCurrentStateInfo(0).Name), "Show");
    EXPECT_EQ(slider->Value(), 0.0f);

    auto collection = store.Load<Modules::LevelSpawner::LevelsCollection>("levels/levels_collection.json");
    ASSERT_TRUE(collection.Ok()) << Engine::Scene::ProblemText(collection.Problems());
    EXPECT_EQ(collection.Value()->GetOverfillStrategy(), Modules::LevelSpawner::OverfillStrategy::Shuffled);
    EXPECT_FALSE(collection.Value()->Levels.empty());
}

} // namespace
