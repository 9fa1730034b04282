/*
 * Binds the UI core's C++ types and methods to the text names under which scene documents and UI
 * events refer to them. One function covers components and config assets, the other the callable
 * actions.
 */
#include "src/ui_core/UICoreTypes.h"

#include "engine/scene/ConfigAsset.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/ActionRegistry.h"
#include "src/ui_core/ActiveSwitcher.h"
#include "src/ui_core/AnimatorScreenSwitch.h"
#include "src/ui_core/CanvasSwitcher.h"
#include "src/ui_core/ECSUIScreen.h"
#include "src/ui_core/MoveScreenSwitch.h"
#include "src/ui_core/RaycasterSwitcher.h"
#include "src/ui_core/ScreenSafeArea.h"
#include "src/ui_core/ScreensCollection.h"
#include "src/ui_core/ShowScreenButton.h"
#include "src/ui_core/SleepSwithcer.h"
#include "src/ui_core/UICoreSystemsProvider.h"
#include "src/ui_core/WordEventButton.h"

namespace Modules::UICore {

void RegisterUICoreTypes(Engine::Scene::TypeRegistry& types, Engine::Scene::ConfigAssetTypes& configs) {
    // The names are literals independent of the C++ identifiers: renaming a class leaves existing
    // documents readable, while changing a literal breaks every document that uses the old name.
    types.Register<ECSUIScreen>("ECSUIScreen");
    types.Register<ActiveSwitcher>("ActiveSwitcher");
    types.Register<CanvasSwitcher>("CanvasSwitcher");
    types.Register<RaycasterSwitcher>("RaycasterSwitcher");
    types.Register<MoveScreenSwitch>("MoveScreenSwitch");
    types.Register<SleepSwithcer>("SleepSwithcer");
    types.Register<AnimatorScreenSwitch>("AnimatorScreenSwitch");
    types.Register<ShowScreenButton>("ShowScreenButton");
    types.Register<ScreenSafeArea>("ScreenSafeArea");
    types.Register<UICoreSystemsProvider>("UICoreSystemsProvider");
    types.Register<ScreenIDEntry>("ScreenIDEntry");
    // Config assets go to their own registry, apart from the components and the ScreenIDEntry
    // struct.
    configs.Register<ScreensCollection>("ScreensCollection");
    configs.Register<ScreenCollectionLayer>("ScreenCollectionLayer");
}

void RegisterUICoreActions(Engine::Ui::ActionRegistry& actions) {
    actions.Register<ECSUIScreen>("ShowSelf", &ECSUIScreen::ShowSelf);
    actions.Register<ECSUIScreen>("Show", &ECSUIScreen::Show);
    actions.Register<ECSUIScreen>("Hide", &ECSUIScreen::Hide);
    // Show and Hide are overloaded, with another version taking a step index, so the cast is
    // needed to pick the one without parameters.
    actions.Register<AScreenSwitcher>("Show",
                                      static_cast<void (AScreenSwitcher::*)()>(&AScreenSwitcher::Show));
    actions.Register<AScreenSwitcher>("Hide",
                                      static_cast<void (AScreenSwitcher::*)()>(&AScreenSwitcher::Hide));
    actions.Register<ShowScreenButton>("Action", &ShowScreenButton::Action);
    // Do is pure virtual here; a call through this member pointer still reaches the override of
    // the actual button class.
    actions.Register<WordEventButton>("Do", &WordEventButton::Do);
}

} // namespace Modules::UICore
