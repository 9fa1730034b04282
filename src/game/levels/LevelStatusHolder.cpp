/*
 * Registers the address of its own status with the runtime, which must outlive this object because
 * the destructor uses it again.
 */
#include "src/game/levels/LevelStatusHolder.h"

#include "engine/scene/Runtime.h"

namespace Modules::Quorvel::Levels {

LevelStatusHolder::LevelStatusHolder(Engine::Scene::Runtime& runtime) : _runtime(&runtime) {
    runtime.Services().Set<LevelStatus>(&_status);
}

LevelStatusHolder::~LevelStatusHolder() {
    if (_runtime->Services().Get<LevelStatus>() == &_status) _runtime->Services().Set<LevelStatus>(nullptr);
}

} // namespace Modules::Quorvel::Levels
