#pragma once

#include "engine/ecs/Entity.h"
#include "engine/ecs/World.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/PointerEvents.h"
#include "src/ui_core/AUIEntity.h"

namespace Modules::Quorvel::UI {

// "Tap to start": a pointer going down on the element (or a child without a handler of its own)
// enters the game-play state on the world it was initialised with; nothing before Init. The object
// needs a graphic that takes hits for the pointer to reach it.
class TTSButton : public Modules::UICore::AUIEntity, public Engine::Ui::IPointerDownHandler {
public:
    TTSButton() = default;
    TTSButton(const TTSButton& other) : AUIEntity(other) {}

    // Keeps the world; the screen entity is not used.
    void Init(Engine::Ecs::World& world, Engine::Ecs::Entity screen) override;
    void OnPointerDown(const Engine::Ui::PointerEventData& event) override;

    static void Describe(Engine::Scene::TypeDesc<TTSButton>&) {}

private:
    Engine::Ecs::WorldRef _world; // the button may outlive the world
};

} // namespace Modules::Quorvel::UI
