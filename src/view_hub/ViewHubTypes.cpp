/*
 * Makes the entity view types known to documents by name. ViewComponent is abstract and cannot be
 * created itself, so it has no entry here.
 */
#include "src/view_hub/ViewHubTypes.h"

#include "src/view_hub/EntityRef.h"
#include "src/view_hub/ViewElement.h"
#include "src/view_hub/ViewHubProvider.h"

namespace Modules::ViewHub {

void RegisterViewHubTypes(Engine::Scene::TypeRegistry& types, Engine::Scene::ConfigAssetTypes& configs) {
    types.Register<EntityRef>("EntityRef");
    types.Register<ViewElement>("ViewElement");
    configs.Register<ViewHubProvider>("ViewHubProvider");
}

} // namespace Modules::ViewHub
