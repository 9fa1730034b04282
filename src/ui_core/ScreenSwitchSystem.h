#pragma once

#include "engine/ecs/EcsInjector.h"
#include "engine/ecs/Filter.h"
#include "engine/ecs/Systems.h"
#include "engine/ecs/World.h"
#include "engine/scene/AssetRef.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "src/ui_core/ScreensCollection.h"
#include "src/ui_core/ShowScreenTag.h"
#include "src/ui_core/UIScreen.h"

namespace Modules::UICore {

class ECSUIScreen;

// Turns screen requests into shown and hidden screens. Each run handles every request in creation
// order: within the request's layer the screen with its ID is shown (again, if it is active
// already) and tagged ScreenUpdateTag, every other active screen is hidden, in the order the
// screens were first made; a screen asked for the first time is instantiated under the screens
// root, initialised, marked active and shown. Every handled request makes one UIUpdate entity and
// is destroyed. Requests created during the run (a show listener calling ShowSelf) wait for the
// next run. A request with ShowScreenTag::HideLayerID only hides.
//
// A request for a (layer, ID) the collection lacks is logged as an error naming them and handled
// like the others (destroyed, one UIUpdate) without a screen.
//
// Screens are bound to this world: their elements keep it. When the group is destroyed (the ECS
// root tears down, its world still alive) every screen it instantiated is deactivated at once and
// destroyed at the end of the frame, so that no screen outlives the world it would call into; a
// new start-up instantiates fresh screens on request.
class ScreenSwitchSystem final : public Engine::Ecs::IEcsRunSystem, public Engine::Ecs::IEcsDestroySystem {
public:
    using Requests = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<ShowScreenTag>>;
    using Screens = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<UIScreen>>;

    // The root null: screens go to the active scene's root.
    ScreenSwitchSystem(Engine::Scene::AssetRef<ScreensCollection> screensCollection,
                       Engine::Scene::Ref<Engine::Scene::Transform> screensRoot);

    void Declare(Engine::Ecs::EcsInjector& in) override {
        in.Filter(_filter);
        in.Filter(_screens);
        in.World(_world);
    }
    void Run() override;
    void Destroy() override;

private:
    void Handle(const ShowScreenTag& request);
    void CreateScreen(const ShowScreenTag& request);
    // The template for the request, or null with the reason logged.
    const ECSUIScreen* FindTemplate(const ShowScreenTag& request) const;

    Requests* _filter = nullptr;
    Screens* _screens = nullptr;
    Engine::Ecs::World* _world = nullptr;
    bool _screenFound = false;
    Engine::Scene::AssetRef<ScreensCollection> _screensCollection;
    Engine::Scene::Ref<Engine::Scene::Transform> _screensRoot;
};

} // namespace Modules::UICore
