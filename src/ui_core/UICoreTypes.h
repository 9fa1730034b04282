#pragma once
// Document names of the UI core's types, and the actions UI events can call on them.

namespace Engine::Scene {
class ConfigAssetTypes;
class TypeRegistry;
} // namespace Engine::Scene

namespace Engine::Ui {
class ActionRegistry;
}

namespace Modules::UICore {

// Components ECSUIScreen, ActiveSwitcher, CanvasSwitcher, RaycasterSwitcher, MoveScreenSwitch,
// SleepSwithcer, AnimatorScreenSwitch, ShowScreenButton, ScreenSafeArea, UICoreSystemsProvider; the struct
// ScreenIDEntry; the config assets ScreensCollection and ScreenCollectionLayer.
void RegisterUICoreTypes(Engine::Scene::TypeRegistry& types, Engine::Scene::ConfigAssetTypes& configs);

// ECSUIScreen "ShowSelf", "Show", "Hide"; AScreenSwitcher "Show", "Hide" (from step 0);
// ShowScreenButton "Action"; WordEventButton "Do".
void RegisterUICoreActions(Engine::Ui::ActionRegistry& actions);

} // namespace Modules::UICore
