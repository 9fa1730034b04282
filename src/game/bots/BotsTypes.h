/*
 * Declares the bots' type registration; the registry is only forward-declared here.
 */
#pragma once

namespace Engine::Scene {
class TypeRegistry;
}

namespace Modules::Quorvel::Bots {

// BotViewComponent.
void RegisterBotsTypes(Engine::Scene::TypeRegistry& types);

} // namespace Modules::Quorvel::Bots
