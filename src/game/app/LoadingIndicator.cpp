#include "src/game/app/LoadingIndicator.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Runtime.h"

namespace Modules::Quorvel::App {

int LoadingIndicator::LitDot(double seconds) const {
    if (_dots.empty()) return -1;
    // A step of zero or less (a typo in a document) holds the first dot instead of dividing by it.
    if (!(_step > 0.0f) || !(seconds > 0.0)) return 0;
    const auto count = static_cast<long long>(_dots.size());
    return static_cast<int>(static_cast<long long>(std::floor(seconds / _step)) % count);
}

void LoadingIndicator::Start() {
    _startedAt = GetRuntime().GetClock().UnscaledTimeAsDouble();
    Show(LitDot(0.0));
}

void LoadingIndicator::Update() {
    Show(LitDot(GetRuntime().GetClock().UnscaledTimeAsDouble() - _startedAt));
}

void LoadingIndicator::Show(int lit) {
    const float dim = std::clamp(_dimAlpha, 0.0f, 1.0f);
    for (std::size_t i = 0; i < _dots.size(); ++i) {
        Engine::Ui::Image* dot = _dots[i].Get();
        if (dot == nullptr) continue;
        Engine::Ui::Color color = dot->GetColor();
        color.a = static_cast<int>(i) == lit ? 1.0f : dim;
        dot->SetColor(color);
    }
}

} // namespace Modules::Quorvel::App
