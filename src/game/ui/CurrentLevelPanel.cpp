#include "src/game/ui/CurrentLevelPanel.h"

#include "src/player_level/ProgressionInfo.h"

namespace Modules::Quorvel::UI {

void CurrentLevelPanel::UpdateView() {
    Engine::Ui::Text* view = _view.Get();
    if (view == nullptr) return;
    // Widened: the stored level is any integer, and the last one shows as 2147483648.
    const long long shown = static_cast<long long>(Modules::PlayerLevel::ProgressionInfo::CurrentLevel) + 1;
    view->SetText(_levelPrefix + std::to_string(shown));
}

} // namespace Modules::Quorvel::UI
