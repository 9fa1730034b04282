// The state buttons on real UI elements: a click (or a press, for the tap-to-start area) through
// the engine's event path enters a game state on the world given at Init.

#include <string>

#include <gtest/gtest.h>

#include "engine/ecs/Ecs.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTestDriver.h"
#include "src/event_group/StateTags.h"
#include "src/game/ui/StateTransitionButton.h"
#include "src/game/ui/TTSButton.h"

namespace {

using namespace Modules::EventGroup;
using Modules::Quorvel::UI::StateTransitionButton;
using Modules::Quorvel::UI::TTSButton;
using States = StateTransitionButton::States;

// One tappable element on a 1000 x 1000 canvas, with an ECS world beside it. Tests add the button
// under test to Element and give it World through Init, so until then a tap has no world to
// change. No systems run on World, so the state entities a test causes stay there to be counted.
class ButtonWorld {
public:
    ButtonWorld() {
        Ui.SetScreenSize({1000.0f, 1000.0f});
        Engine::Ui::RectTransform& canvas = Engine::Ui::CreateUiObject(Runtime, "Canvas");
        canvas.GetGameObject().AddComponent<Engine::Ui::Canvas>();
        canvas.GetGameObject().AddComponent<Engine::Ui::GraphicRaycaster>();
        Element = &Engine::Ui::CreateUiObject(Runtime, "Element", &canvas.GetTransform()).GetGameObject();
        // Gives the raycaster a graphic to hit on the element.
        Element->AddComponent<Engine::Ui::Image>();
    }
    void Tap() {
        // A failed ASSERT leaves only this helper, not the calling test, which goes on to its own
        // checks.
        ASSERT_TRUE(Driver.Tap("Element"));
        Runtime.Tick(1.0 / 60.0);
        Runtime.Tick(1.0 / 60.0);
    }
    template <class T> int Count() { return World.GetPool<T>().Count(); }

    // The order of these members matters: the event system is built from the runtime and the
    // driver from the event system.
    Engine::Scene::Runtime Runtime;
    Engine::Ui::EventSystem Ui{Runtime};
    Engine::Ui::UiTestDriver Driver{Ui};
    Engine::Ecs::World World;
    Engine::Scene::GameObject* Element = nullptr;
};

TEST(StateTransitionButton, AClickEntersTheButtonsState) {
    struct Case {
        States State;
        int GamePlay, NextLevel, Restart, Completed, Failed;
    };
    // The numbers follow the order of the Case fields, and each row has a single 1. The
    // RestartRoundState row, 0, 0, 1, 0, 0, expects one RestartRoundState and none of the other
    // four.
    const Case cases[] = {
        {States::NextLevelState, 0, 1, 0, 0, 0},      {States::GamePlayState, 1, 0, 0, 0, 0},
        {States::RoundCompletedState, 0, 0, 0, 1, 0}, {States::RoundFailedState, 0, 0, 0, 0, 1},
        {States::RestartRoundState, 0, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.State));
        // A new world for each case, so the counts never include a state entered by an earlier
        // row.
        ButtonWorld w;
        auto& button = w.Element->AddComponent<Engine::Ui::Button>();
        w.Element->SetActive(false); // the listener is added when the object wakes: set the button first
        auto& transition = w.Element->AddComponent<StateTransitionButton>();
        transition.SetButton(&button);
        transition.SetState(c.State);
        w.Element->SetActive(true);

        w.Tap(); // before Init: nothing
        // The object is awake and its button was tapped, so the zero shows that a click without a
        // world creates nothing.
        EXPECT_EQ(w.World.AliveCount(), 0);

        // The screen entity passed here counts as alive from now on. The tap adds one more, which
        // makes the two expected below, so the specific state, GameState and StateEnter must all
        // share that one entity.
        transition.Init(w.World, w.World.NewEntity());
        w.Tap();
        EXPECT_EQ(w.Count<GamePlayState>(), c.GamePlay);
        EXPECT_EQ(w.Count<NextLevelState>(), c.NextLevel);
        EXPECT_EQ(w.Count<RestartRoundState>(), c.Restart);
        EXPECT_EQ(w.Count<RoundCompletedState>(), c.Completed);
        EXPECT_EQ(w.Count<RoundFailedState>(), c.Failed);
        EXPECT_EQ(w.Count<GameState>(), 1);
        EXPECT_EQ(w.Count<StateEnter>(), 1);
        EXPECT_EQ(w.World.AliveCount(), 2) << "the screen entity and the one state entity, nothing else";
    }
}

TEST(StateTransitionButton, AValueOutsideTheTableDoesNothing) {
    ButtonWorld w;
    w.Element->SetActive(false);
    auto& transition = w.Element->AddComponent<StateTransitionButton>();
    transition.SetButton(&w.Element->AddComponent<Engine::Ui::Button>());
    w.Element->SetActive(true);
    transition.Init(w.World, Engine::Ecs::Entity::Null());
    // Init has already given the world and Do is called directly, without a click. Only the value
    // 9 can therefore be the reason that no entity appears.
    transition.SetState(static_cast<States>(9));
    transition.Do();
    EXPECT_EQ(w.World.AliveCount(), 0);
}

TEST(TTSButton, APressEntersGamePlayEvenWhilePlaying) {
    ButtonWorld w;
    auto& tts = w.Element->AddComponent<TTSButton>();
    // Press and release are sent separately, unlike in Tap, because this button acts on the press.
    // The pointer stays down across Init, so the release that follows can be checked by itself.
    w.Driver.Press(*w.Driver.ScreenPoint("Element"));
    w.Runtime.Tick(1.0 / 60.0);
    EXPECT_EQ(w.World.AliveCount(), 0) << "nothing before Init";

    tts.Init(w.World, Engine::Ecs::Entity::Null());
    w.Driver.Release(*w.Driver.ScreenPoint("Element"));
    w.Runtime.Tick(1.0 / 60.0);
    EXPECT_EQ(w.World.AliveCount(), 0) << "the release is no press";
    // Nothing removes the first GamePlayState, so the second press arrives while the game is
    // already in play. It must add another entity and not be ignored, which brings both counts to
    // 2.
    for (int i = 0; i < 2; ++i) {
        w.Driver.Press(*w.Driver.ScreenPoint("Element"));
        w.Runtime.Tick(1.0 / 60.0);
        w.Driver.Release(*w.Driver.ScreenPoint("Element"));
        w.Runtime.Tick(1.0 / 60.0);
    }
    EXPECT_EQ(w.Count<GamePlayState>(), 2) << "each press is one more game-play entry";
    EXPECT_EQ(w.Count<StateEnter>(), 2);
}

} // namespace
