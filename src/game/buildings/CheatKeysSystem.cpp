/*
 * Turns a key press into a spawn request on a randomly picked storage.
 */
#include "src/game/buildings/CheatKeysSystem.h"

#include "engine/platform/IPlatform.h"
#include "engine/scene/Runtime.h"
#include "src/game/general/Extensions.h"

namespace Modules::Quorvel::Buildings {

void CheatKeysSystem::Run() {
    const auto* platform = _runtime->Services().Get<Engine::Platform::IPlatform>();
    if (platform == nullptr || !platform->Input().KeyPressed(SpawnBotKey)) return;
    const Engine::Ecs::Entity storage = General::Extensions::GetRandomEntity(*_storages);
    // With no storage the picked entity is not alive. Calling Get is enough to put the signal on
    // it.
    if (storage.IsAlive()) storage.Get<General::SpawnBotSignal>();
}

} // namespace Modules::Quorvel::Buildings
