/*
 * Builds the icon once, in Awake, as parts under a root that the UI toolkit creates for the
 * object. _kind picks the set of parts, and _crossed adds the slash after them. The class reads
 * its fields only there, so setting one later does not rebuild the picture.
 */
#include "src/sound_service/SoundIcon.h"

#include "engine/scene/Runtime.h"
#include "engine/ui/IconParts.h"

namespace Modules::SoundService {

using Engine::Ui::AddIconPart;

void SoundIcon::Awake() {
    Engine::Scene::Runtime& runtime = GetRuntime();
    Engine::Scene::Transform* parts = Engine::Ui::NewIconParts(runtime, GetTransform());
    if (parts == nullptr) return;
    Engine::Scene::Transform& root = *parts;

    if (_kind == SoundIconKind::Speaker) {
        // The box, then the cone widening to the right in steps, then two waves.
        AddIconPart(runtime, root, "Box", {0.2f, 0.4f}, {0.33f, 0.6f}, _color, 2.0f);
        constexpr int Steps = 6;
        for (int i = 0; i < Steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(Steps - 1);
            // Slices are 0.04 wide but start 0.03 apart, so neighbours overlap by 0.01 and leave
            // no gap. The first starts at the box's edge (0.33), the last ends at 0.52, and the
            // half height grows from 0.1 to 0.26.
            const float x = 0.33f + 0.03f * static_cast<float>(i);
            const float half = 0.1f + 0.16f * t;
            AddIconPart(runtime, root, "Cone", {x, 0.5f - half}, {x + 0.04f, 0.5f + half}, _color, 1.0f);
        }
        AddIconPart(runtime, root, "Wave", {0.6f, 0.38f}, {0.65f, 0.62f}, _color, 1000.0f);
        AddIconPart(runtime, root, "Wave", {0.71f, 0.3f}, {0.76f, 0.7f}, _color, 1000.0f);
    } else {
        // Two note heads on stems joined by a beam.
        AddIconPart(runtime, root, "Head", {0.24f, 0.22f}, {0.42f, 0.38f}, _color, 1000.0f);
        // The second note is the first moved by 0.30 in x and 0.06 in y, stem included; move both
        // together, and the beam with them.
        AddIconPart(runtime, root, "Head", {0.54f, 0.28f}, {0.72f, 0.44f}, _color, 1000.0f);
        AddIconPart(runtime, root, "Stem", {0.37f, 0.3f}, {0.42f, 0.76f}, _color, 1.0f);
        AddIconPart(runtime, root, "Stem", {0.67f, 0.36f}, {0.72f, 0.82f}, _color, 1.0f);
        AddIconPart(runtime, root, "Beam", {0.37f, 0.7f}, {0.72f, 0.8f}, _color, 1.0f);
    }
    if (_crossed) Engine::Ui::AddIconCross(runtime, root, _color, _background);
}

} // namespace Modules::SoundService
