/*
 * Builds the input system group around one TapTrackerSystem and registers the end-of-frame removal
 * of the pointer tags.
 */
#include "src/user_input/UserInputSystems.h"

#include "src/user_input/PointerTags.h"
#include "src/user_input/TapTrackerSystem.h"

namespace Modules::UserInput {

std::unique_ptr<Engine::Ecs::EcsSystems> UserInputSystems::GetSystems(Engine::Ecs::World& world,
                                                                      Engine::Ecs::EcsSystems& endFrame,
                                                                      Engine::Ecs::EcsSystems&) {
    auto group = std::make_unique<Engine::Ecs::EcsSystems>(world, Name());
    group->Add<TapTrackerSystem>(PrimaryPointer(GetRuntime()));
    // Registered on endFrame rather than on the group, so a tag stays visible to other systems
    // until the end-of-frame group runs.
    endFrame.OneFrame<PointerDown>().OneFrame<PointerClick>().OneFrame<PointerUp>();
    return group;
}

} // namespace Modules::UserInput
