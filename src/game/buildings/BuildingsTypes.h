#pragma once

namespace Engine::Scene {
class TypeRegistry;
}

namespace Modules::Quorvel::Buildings {

// BaseBuildingViewComponent, StorageViewComponent, StorageUI.
void RegisterBuildingsTypes(Engine::Scene::TypeRegistry& types);

} // namespace Modules::Quorvel::Buildings
