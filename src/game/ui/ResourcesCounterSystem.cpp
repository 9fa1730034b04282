/*
 * Turns update signals into label text: a run without a signal returns before formatting,
 * otherwise both strings are built once and shared by the counters.
 */
#include "src/game/ui/ResourcesCounterSystem.h"

#include <string>

namespace Modules::Quorvel::UI {

void ResourcesCounterSystem::Run() {
    if (_signals->IsEmpty()) return;
    const std::string money = std::to_string(_data->Money());
    const std::string garbage = std::to_string(_data->Garbage());
    for (int i : *_counters) {
        const General::ResourcesCounter& counter = _counters->Get<General::ResourcesCounter>(i);
        // Each label is checked by itself, so a missing one does not stop the other.
        if (Engine::Ui::Text* text = counter.Money.Get()) text->SetText(money);
        if (Engine::Ui::Text* text = counter.Garbage.Get()) text->SetText(garbage);
    }
    for (int i : *_signals)
        _signals->GetEntity(i).Del<General::UpdateCounterTag>();
}

} // namespace Modules::Quorvel::UI
