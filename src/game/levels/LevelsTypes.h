#pragma once

namespace Engine::Scene {
class TypeRegistry;
}

namespace Modules::Quorvel::Levels {

// Components "LevelInfoView" (fields Reward, PlayerStart) and "NextLevelButton" (field _button).
void RegisterLevelsTypes(Engine::Scene::TypeRegistry& types);

} // namespace Modules::Quorvel::Levels
