/*
 * Builds the UI core's system group and hooks one of its cleanups into the end-of-frame group.
 * Missing scene references are logged but do not stop the build.
 */
#include "src/ui_core/UICoreSystemsProvider.h"

#include <string>

#include "engine/core/Log.h"
#include "src/ui_core/ScreenSwitchSystem.h"
#include "src/ui_core/UICoreLog.h"
#include "src/ui_core/UIScreen.h"
#include "src/ui_core/UIUpdate.h"

namespace Modules::UICore {

std::unique_ptr<Engine::Ecs::EcsSystems>
UICoreSystemsProvider::GetSystems(Engine::Ecs::World& world, Engine::Ecs::EcsSystems& endFrame,
                                  Engine::Ecs::EcsSystems& /*ecsSystems*/) {
    if (!_screens)
        Engine::Core::Log::Error(
            std::string(LogTag) + "UICoreSystemsProvider on \"" + Name() +
                "\" has no screens collection (_screens): every screen request will be dropped",
            Name());
    if (!_uiRoot)
        Engine::Core::Log::Warning(
            std::string(LogTag) + "UICoreSystemsProvider on \"" + Name() +
                "\" has no screens root (_uiRoot): screens go to the root of the active scene",
            Name());
    auto group = std::make_unique<Engine::Ecs::EcsSystems>(world, "UICore");
    // Registered ahead of ScreenSwitchSystem so that the last run's tags go before the switch adds
    // new ones; in the reverse order a new tag would be removed in the run that added it.
    group->OneFrame<ScreenUpdateTag>();
    group->Add<ScreenSwitchSystem>(_screens, _uiRoot);
    endFrame.OneFrame<UIUpdate>();
    return group;
}

} // namespace Modules::UICore
