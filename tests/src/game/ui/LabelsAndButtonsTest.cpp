// The current-level label and the button look that follows the interactable flag.

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "engine/scene/Runtime.h"
#include "engine/ui/ActionRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/game/ui/ButtonVisualsSwitch.h"
#include "src/game/ui/CurrentLevelPanel.h"
#include "src/game/ui/UITypes.h"
#include "src/player_level/ProgressionInfo.h"

namespace {

using Modules::PlayerLevel::ProgressionInfo;
using Modules::Quorvel::UI::ButtonVisualsSwitch;
using Modules::Quorvel::UI::CurrentLevelPanel;

// Restores the process-wide level number.
struct LevelGuard {
    // Read when the guard is constructed, so the guard must be declared before a test first writes
    // CurrentLevel. The destructor then puts the value back however the test body ends.
    int Saved = ProgressionInfo::CurrentLevel;
    ~LevelGuard() { ProgressionInfo::CurrentLevel = Saved; }
};

TEST(CurrentLevelPanel, ShowsThePrefixAndTheLevelCountedFromOne) {
    struct Case {
        const char* Prefix;
        int Level;
        const char* Shown;
    };
    // The shown number is the level plus one: 4 becomes "Level 5". INT_MAX must give 2147483648,
    // which a 32-bit int cannot hold, so the sum has to be made in a wider type. -1 gives 0, so
    // there is no clamping to the first level.
    const Case cases[] = {
        {"Level ", 0, "Level 1"},          {"Level ", 4, "Level 5"},  {"", 9, "10"},
        {"Lv.", INT_MAX, "Lv.2147483648"}, {"Level ", -1, "Level 0"},
    };
    LevelGuard guard;
    Engine::Scene::Runtime runtime;
    auto& label =
        Engine::Ui::CreateUiObject(runtime, "Label").GetGameObject().AddComponent<Engine::Ui::Text>();
    auto& panel = runtime.CreateObject("LevelPanel").AddComponent<CurrentLevelPanel>();
    panel.SetView(&label);
    for (const Case& c : cases) {
        // One panel and one label serve all the cases, so each UpdateView has to replace the whole
        // text, prefix included, and not add to what the previous case left.
        panel.SetLevelPrefix(c.Prefix);
        ProgressionInfo::CurrentLevel = c.Level;
        panel.UpdateView();
        EXPECT_EQ(label.GetText(), c.Shown);
    }
}

TEST(CurrentLevelPanel, AUiEventCallsUpdateViewByName) {
    LevelGuard guard;
    Engine::Scene::Runtime runtime;
    Engine::Ui::EventSystem ui{runtime};
    // The event below names its method as a string, so the UI actions must be registered before
    // Invoke.
    Modules::Quorvel::UI::RegisterUIActions(ui.Actions());
    auto& label =
        Engine::Ui::CreateUiObject(runtime, "Label").GetGameObject().AddComponent<Engine::Ui::Text>();
    auto& panel = runtime.CreateObject("LevelPanel").AddComponent<CurrentLevelPanel>();
    panel.SetView(&label);
    panel.SetLevelPrefix("Level ");
    ProgressionInfo::CurrentLevel = 2;
    Engine::Ui::UiEvent onShow;
    onShow.Calls.push_back({&panel, "UpdateView"});
    onShow.Invoke();
    EXPECT_EQ(label.GetText(), "Level 3");

    // The panel sits on its own object and outlives the label, so it now holds a reference to a
    // destroyed component that UpdateView has to notice.
    runtime.DestroyImmediate(label.GetGameObject());
    panel.UpdateView(); // the label is gone: nothing happens
}

// A button, and its two looks under a separate object that carries the switch.
struct SwitchWorld {
    // Owns the objects that the raw pointers below point to. Once a test destroys one of these
    // objects its pointer must not be used, so Look(), which reads both looks, is only for tests
    // that keep both.
    Engine::Scene::Runtime Runtime;
    Engine::Ui::Button* Button = nullptr;
    Engine::Scene::GameObject* Active = nullptr;
    Engine::Scene::GameObject* Inactive = nullptr;

    explicit SwitchWorld(bool interactable) {
        Engine::Ui::RectTransform& button = Engine::Ui::CreateUiObject(Runtime, "BuyButton");
        button.GetGameObject().AddComponent<Engine::Ui::Image>();
        Button = &button.GetGameObject().AddComponent<Engine::Ui::Button>();
        Button->SetInteractable(interactable);
        Engine::Ui::RectTransform& look = Engine::Ui::CreateUiObject(Runtime, "Look", &button.GetTransform());
        Active = &Engine::Ui::CreateUiObject(Runtime, "Active", &look.GetTransform()).GetGameObject();
        Inactive = &Engine::Ui::CreateUiObject(Runtime, "Inactive", &look.GetTransform()).GetGameObject();
        // Kept inactive while the switch is added and given its parts, so that it wakes with the
        // button and both looks already set.
        look.GetGameObject().SetActive(false);
        look.GetGameObject().AddComponent<ButtonVisualsSwitch>().Set(Button, Active, Inactive);
        look.GetGameObject().SetActive(true);
    }
    void Frame() { Runtime.Tick(1.0 / 60.0); }
    // "A" when only Active shows, "I" when only Inactive does, "AI"/"" otherwise.
    std::string Look() const {
        // Reads each object's own flag, not its parents', so hiding the button or the look object
        // would not change the answer.
        return std::string(Active->ActiveSelf() ? "A" : "") + (Inactive->ActiveSelf() ? "I" : "");
    }
};

TEST(ButtonVisualsSwitch, TheLookFollowsTheInteractableFlagEveryFrame) {
    SwitchWorld w(false);
    w.Frame();
    EXPECT_EQ(w.Look(), "I");
    w.Button->SetInteractable(true);
    EXPECT_EQ(w.Look(), "I") << "until the next frame";
    w.Frame();
    EXPECT_EQ(w.Look(), "A");
    // The interactable flag has not changed since the last frame, so this look is hidden again
    // only if the switch writes both looks every frame and not just on a change.
    w.Inactive->SetActive(true); // someone else showed it: put right in the next frame
    w.Frame();
    EXPECT_EQ(w.Look(), "A");
    w.Button->SetInteractable(false);
    w.Frame();
    EXPECT_EQ(w.Look(), "I");
}

TEST(ButtonVisualsSwitch, PartsThatAreGoneAreSkipped) {
    SwitchWorld w(true);
    w.Runtime.DestroyImmediate(*w.Inactive);
    w.Frame();
    EXPECT_TRUE(w.Active->ActiveSelf());
    // With the inactive look gone, the switch must still hide the active one: a missing part skips
    // its own write, not the whole update.
    w.Button->SetInteractable(false);
    w.Frame();
    EXPECT_FALSE(w.Active->ActiveSelf());
    // The button goes, its look stays: it keeps its last state.
    Engine::Scene::Transform& look = *w.Active->GetTransform().Parent();
    // Destroying an object takes its children with it, so the look is detached first. Otherwise
    // the switch would go with the button and the last frame would test nothing.
    look.SetParent(nullptr);
    w.Runtime.DestroyImmediate(w.Button->GetGameObject());
    w.Frame();
    EXPECT_FALSE(w.Active->ActiveSelf());
}

} // namespace
