#pragma once
// Safe area: fits a panel's anchors to the part of the screen that no notch, rounded corner or home
// bar covers (EventSystem::SafeArea: the device's safe area, or on a desktop the window minus an
// inset). The panel's offsets are zeroed, so with a parent that fills the screen its edges are the
// safe area's; with any parent the panel is the part of the parent inside the safe area. It fits when
// enabled, on Refresh, and again in Update whenever the screen size or the safe area changed.
//
// The base class is a template parameter so that a screen framework can make the element one of its
// own initialisable elements; the default is a plain Behaviour:
//
//   class SafeArea : public Engine::Ui::BasicSafeArea<AUIEntity> {
//     void Init(World& world, Entity screen) override { Refresh(); }
//   };

#include <type_traits>

#include "engine/core/Vector2.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RectTransform.h"

namespace Engine::Ui {

// Sets `panel`'s anchors (on the axes asked for) and zeroes its offsets there. False, changing
// nothing, when the panel has no parent RectTransform, its Runtime no EventSystem, the screen no
// size or the panel is not on a screen-space overlay canvas.
bool FitToSafeArea(RectTransform& panel, bool conformX = true, bool conformY = true);

namespace Detail {
// The screen size and safe area FitToSafeArea would use now; false without an EventSystem.
bool CurrentSafeArea(const Scene::GameObject& object, Core::Vector2& screen, Rect& safeArea);
} // namespace Detail

template <class TBase = Scene::Behaviour> class BasicSafeArea : public TBase {
    static_assert(std::is_base_of_v<Scene::Behaviour, TBase>, "the safe area's base must be a Behaviour");

public:
    bool ConformX = true; // fit left and right edges
    bool ConformY = true; // fit bottom and top edges

    BasicSafeArea() = default;
    BasicSafeArea(const BasicSafeArea& other) : TBase(other), ConformX(other.ConformX), ConformY(other.ConformY) {}

    // Fits now; see FitToSafeArea for when it cannot.
    bool Refresh();

    static void Describe(Scene::TypeDesc<BasicSafeArea>& d) {
        if constexpr (Scene::Describable<TBase>) {
            d.template Include<TBase>();
        }
        d.Field("ConformX", &BasicSafeArea::ConformX).Field("ConformY", &BasicSafeArea::ConformY);
    }

protected:
    void OnEnable() override {
        TBase::OnEnable();
        Refresh();
    }
    // Does not call TBase::Update: a base that needs its own Update must be called explicitly by a
    // further override.
    void Update() override;

private:
    Core::Vector2 _fittedScreen{-1.0f, -1.0f};
    Rect _fittedSafeArea;
};

using SafeArea = BasicSafeArea<>;

// ---- Templates ----

template <class TBase> bool BasicSafeArea<TBase>::Refresh() {
    RectTransform* panel = this->template GetComponent<RectTransform>();
    if (panel == nullptr || !FitToSafeArea(*panel, ConformX, ConformY)) {
        return false;
    }
    Detail::CurrentSafeArea(this->GetGameObject(), _fittedScreen, _fittedSafeArea);
    return true;
}

template <class TBase> void BasicSafeArea<TBase>::Update() {
    Core::Vector2 screen;
    Rect safeArea;
    if (!Detail::CurrentSafeArea(this->GetGameObject(), screen, safeArea)) {
        return;
    }
    if (screen != _fittedScreen || safeArea != _fittedSafeArea) {
        Refresh();
    }
}

} // namespace Engine::Ui
