#pragma once

#include <string>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Text.h"

namespace Modules::Quorvel::UI {

// A label showing the current level, counted from 1: `_levelPrefix` followed by
// ProgressionInfo::CurrentLevel + 1 ("Level 3"). No system calls it: a UI event of the scene does
// (the "UpdateView" action, e.g. on its screen's OnShow).
class CurrentLevelPanel : public Engine::Scene::Behaviour {
public:
    CurrentLevelPanel() = default;
    CurrentLevelPanel(const CurrentLevelPanel& other)
        : Behaviour(other), _view(other._view), _levelPrefix(other._levelPrefix) {}

    // Nothing when the label is not set (or was destroyed).
    void UpdateView();

    void SetView(Engine::Ui::Text* view) { _view.Set(view); }
    void SetLevelPrefix(std::string prefix) { _levelPrefix = std::move(prefix); }

    static void Describe(Engine::Scene::TypeDesc<CurrentLevelPanel>& d) {
        d.Field("_view", &CurrentLevelPanel::_view).Field("_levelPrefix", &CurrentLevelPanel::_levelPrefix);
    }

private:
    Engine::Scene::Ref<Engine::Ui::Text> _view;
    std::string _levelPrefix;
};

} // namespace Modules::Quorvel::UI
