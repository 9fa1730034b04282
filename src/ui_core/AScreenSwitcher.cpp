/*
 * Shared plumbing for the steps of a screen's show and hide chains. A step holds a reference to
 * its screen, set by Init, and asks that screen for its successor, so steps do not know each
 * other. The lock calls go to the same screen, and the message helpers name the step in the log.
 */
#include "src/ui_core/AScreenSwitcher.h"

#include "engine/core/Log.h"
#include "engine/core/TypeName.h"
#include "src/ui_core/ECSUIScreen.h"
#include "src/ui_core/UICoreLog.h"

namespace Modules::UICore {

AScreenSwitcher::AScreenSwitcher(const AScreenSwitcher& other)
    : Behaviour(other), _uiScreen(other._uiScreen) {}

void AScreenSwitcher::Describe(Engine::Scene::TypeDesc<AScreenSwitcher>& d) {
    d.Field("_uiScreen", &AScreenSwitcher::_uiScreen);
}

ECSUIScreen* AScreenSwitcher::UiScreen() const {
    return _uiScreen.Get();
}

void AScreenSwitcher::SetUiScreen(ECSUIScreen* screen) {
    _uiScreen.Set(screen);
}

void AScreenSwitcher::Init(ECSUIScreen& screen) {
    _uiScreen.Set(&screen);
}

// typeid(*this) yields the most derived type, and everything up to the last "::" is cut: a
// Modules::UICore::ActiveSwitcher on an object named Content gives `ActiveSwitcher on "Content"`.
std::string AScreenSwitcher::Label() const {
    std::string type = Engine::Core::DemangledName(typeid(*this));
    if (const std::size_t colon = type.rfind("::"); colon != std::string::npos) type.erase(0, colon + 2);
    return type + " on \"" + Name() + "\"";
}

void AScreenSwitcher::ReportUnset(const char* field) const {
    Engine::Core::Log::Error(
        std::string(LogTag) + Label() + ": " + field + " is not set; the step only passes on", Name());
}

bool AScreenSwitcher::HasScreen(const char* operation) const {
    if (_uiScreen) return true;
    Engine::Core::Log::Error(std::string(LogTag) + Label() + " is in no chain of an initialised screen; " +
                                 operation + " cannot go on",
                             Name());
    return false;
}

void AScreenSwitcher::ShowNext(std::int32_t current) {
    if (!HasScreen("its show chain")) return;
    ECSUIScreen& screen = *_uiScreen;
    // The successor receives its own index: a step run with current 1 starts the next with
    // Show(2). Immediate steps therefore nest inside one another's calls.
    if (AScreenSwitcher* next = screen.Next(screen.ShowSwitchersChain(), current)) next->Show(current + 1);
}

void AScreenSwitcher::HideNext(std::int32_t current) {
    if (!HasScreen("its hide chain")) return;
    ECSUIScreen& screen = *_uiScreen;
    if (AScreenSwitcher* next = screen.Next(screen.HideSwitchersChain(), current)) next->Hide(current + 1);
}

// Without a screen, locking and unlocking do nothing and log nothing; the error appears when the
// step tries to pass on.
void AScreenSwitcher::LockChain() {
    if (ECSUIScreen* screen = _uiScreen.Get()) screen->LockSwithcer(this);
}

void AScreenSwitcher::UnlockChain() {
    if (ECSUIScreen* screen = _uiScreen.Get()) screen->UnlockSwithcer(false);
}

} // namespace Modules::UICore
