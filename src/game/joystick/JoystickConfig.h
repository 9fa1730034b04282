#pragma once

#include "engine/scene/ConfigAsset.h"
#include "engine/scene/Reflection.h"

namespace Modules::Quorvel::Joystick {

enum class AxisOptions { Both = 0, Horizontal = 1, Vertical = 2 };
inline void Describe(Engine::Scene::EnumDesc<AxisOptions>& d) {
    d.Value("Both", AxisOptions::Both)
        .Value("Horizontal", AxisOptions::Horizontal)
        .Value("Vertical", AxisOptions::Vertical);
}

// The joystick's feel. Lengths other than Radius are in joystick radii.
class JoystickConfig : public Engine::Scene::ConfigAsset {
public:
    // Handle travel on screen, in radii.
    float HandleRange = 1.0f;
    // Input lengths up to this count as no input.
    float DeadZone = 0.0f;
    AxisOptions axisOptions = AxisOptions::Both;
    // Snap an output component to -1, 0 or 1 (both on: 8-way).
    bool SnapX = false;
    bool SnapY = false;
    // Screen pixels for the input, panel units for the handle.
    float Radius = 128.0f;
    // The base follows the finger once dragged past MoveThreshold.
    bool isDynamic = false;
    float MoveThreshold = 0.0f;

    static void Describe(Engine::Scene::TypeDesc<JoystickConfig>& d) {
        d.Field("HandleRange", &JoystickConfig::HandleRange)
            .Field("DeadZone", &JoystickConfig::DeadZone)
            .Field("axisOptions", &JoystickConfig::axisOptions)
            .Field("SnapX", &JoystickConfig::SnapX)
            .Field("SnapY", &JoystickConfig::SnapY)
            .Field("Radius", &JoystickConfig::Radius)
            .Field("isDynamic", &JoystickConfig::isDynamic)
            .Field("MoveThreshold", &JoystickConfig::MoveThreshold);
    }
};

} // namespace Modules::Quorvel::Joystick
