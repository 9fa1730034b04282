#include "src/game/buildings/StorageUI.h"

namespace Modules::Quorvel::Buildings {

void StorageUI::Show() {
    if (Engine::Ui::Canvas* canvas = Canvas.Get()) canvas->SetEnabled(true);
}

void StorageUI::Hide() {
    if (Engine::Ui::Canvas* canvas = Canvas.Get()) canvas->SetEnabled(false);
}

bool StorageUI::IsShown() const {
    const Engine::Ui::Canvas* canvas = Canvas.Get();
    return canvas != nullptr && canvas->Enabled();
}

} // namespace Modules::Quorvel::Buildings
