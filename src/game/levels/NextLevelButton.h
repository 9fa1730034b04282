#pragma once

#include "engine/scene/Reflection.h"
#include "src/ui_core/WordEventButton.h"

namespace Modules::Quorvel::Levels {

// "Next" on the "Level complete" screen. A click while the level on screen is complete: the
// round reward is credited to the player's wallet, the level number advances and is saved
// (ProgressionInfo), and the next-level state is entered, which spawns that level. Clicks while
// no completed level is on screen (a second tap before the screen has gone) do nothing.
class NextLevelButton : public Modules::UICore::WordEventButton {
public:
    NextLevelButton() = default;
    NextLevelButton(const NextLevelButton& other) : WordEventButton(other) {}

    void Do() override;

    static void Describe(Engine::Scene::TypeDesc<NextLevelButton>& d) {
        d.Include<Modules::UICore::WordEventButton>();
    }
};

} // namespace Modules::Quorvel::Levels
