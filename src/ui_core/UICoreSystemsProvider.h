#pragma once

#include <memory>

#include "engine/ecs/EcsSystems.h"
#include "engine/ecs/World.h"
#include "engine/scene/AssetRef.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "src/root_ecs/ISystemsProvider.h"
#include "src/ui_core/ScreensCollection.h"

namespace Modules::UICore {

// The UI core's systems provider, a behaviour in the play scene listed on the ECS root.
//
// GetSystems returns the group "UICore": first the one-frame removal of ScreenUpdateTag (so a tag
// added in one run lives until the group's next run begins), then a ScreenSwitchSystem over
// _screens that instantiates screens under _uiRoot. UIUpdate becomes one-frame on `endFrame`. The
// third argument is not used.
class UICoreSystemsProvider : public Engine::Scene::Behaviour, public Modules::RootEcs::ISystemsProvider {
public:
    UICoreSystemsProvider() = default;
    UICoreSystemsProvider(const UICoreSystemsProvider& other)
        : Behaviour(other), _uiRoot(other._uiRoot), _screens(other._screens) {}

    std::unique_ptr<Engine::Ecs::EcsSystems> GetSystems(Engine::Ecs::World& world,
                                                        Engine::Ecs::EcsSystems& endFrame,
                                                        Engine::Ecs::EcsSystems& ecsSystems) override;

    Engine::Scene::Transform* UiRoot() const { return _uiRoot.Get(); }
    void SetUiRoot(Engine::Scene::Transform* root) { _uiRoot.Set(root); }
    const Engine::Scene::AssetRef<ScreensCollection>& Screens() const { return _screens; }
    void SetScreens(Engine::Scene::AssetRef<ScreensCollection> screens) { _screens = std::move(screens); }

    static void Describe(Engine::Scene::TypeDesc<UICoreSystemsProvider>& d) {
        d.Field("_uiRoot", &UICoreSystemsProvider::_uiRoot)
            .Field("_screens", &UICoreSystemsProvider::_screens);
    }

private:
    Engine::Scene::Ref<Engine::Scene::Transform> _uiRoot;
    Engine::Scene::AssetRef<ScreensCollection> _screens;
};

} // namespace Modules::UICore
