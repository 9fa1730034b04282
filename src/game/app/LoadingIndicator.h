#pragma once
// The start screen's sign of life: a row of dots that light up one after another, one dot every
// `_step` seconds of real time (the game's clock may stand still while the play scene loads).

#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Image.h"

namespace Modules::Quorvel::App {

class LoadingIndicator : public Engine::Scene::Behaviour {
public:
    std::vector<Engine::Scene::Ref<Engine::Ui::Image>> _dots;
    float _step = 0.18f;     // seconds a dot stays the lit one
    float _dimAlpha = 0.35f; // the other dots' opacity, 0 ... 1

    // The dot lit at `seconds` of real time since the indicator started, or -1 without dots.
    int LitDot(double seconds) const;

    static void Describe(Engine::Scene::TypeDesc<LoadingIndicator>& d) {
        d.Field("_dots", &LoadingIndicator::_dots)
            .Field("_step", &LoadingIndicator::_step)
            .Field("_dimAlpha", &LoadingIndicator::_dimAlpha);
    }

protected:
    void Start() override;
    void Update() override;

private:
    void Show(int lit);

    double _startedAt = 0.0;
};

} // namespace Modules::Quorvel::App
