/*
 * Supplies a system group with nothing in it, built on the given world; the caller owns it, and
 * the two groups passed in stay untouched.
 */
#include "src/view_hub/ViewHubProvider.h"

#include "src/view_hub/ProviderName.h"

namespace Modules::ViewHub {

std::unique_ptr<Engine::Ecs::EcsSystems>
ViewHubProvider::GetSystems(Engine::Ecs::World& world, Engine::Ecs::EcsSystems& /*endFrame*/,
                            Engine::Ecs::EcsSystems& /*mainSystems*/) {
    return std::make_unique<Engine::Ecs::EcsSystems>(world, AssetObjectName(*this, "ViewHubProvider"));
}

} // namespace Modules::ViewHub
