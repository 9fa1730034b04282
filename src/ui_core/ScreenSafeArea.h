#pragma once

#include "engine/ecs/Entity.h"
#include "engine/ecs/World.h"
#include "engine/ui/SafeArea.h"
#include "src/ui_core/AUIEntity.h"

namespace Modules::UICore {

// A panel fitted to the screen's safe area (see Engine::Ui::BasicSafeArea) that a screen lists
// among its extensions: it fits again when the screen initialises it, after the screen has been
// stretched over the screens root, and then whenever the screen size or safe area changes.
//
// It fits to the part of its parent inside the safe area, so give it a parent that does not move
// (the screen's root) and move what lies inside it.
class ScreenSafeArea : public Engine::Ui::BasicSafeArea<AUIEntity> {
public:
    ScreenSafeArea() = default;
    ScreenSafeArea(const ScreenSafeArea& other) : BasicSafeArea(other) {}

    void Init(Engine::Ecs::World& /*world*/, Engine::Ecs::Entity /*screen*/) override { Refresh(); }
};

} // namespace Modules::UICore
