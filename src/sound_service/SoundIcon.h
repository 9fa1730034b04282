#pragma once
// The sound and music switches' pictures, made of the UI toolkit's rounded rectangles when the
// object wakes (engine/ui/IconParts.h): a speaker with two sound waves, or a pair of beamed notes;
// the "off" view adds a slash across it. Laid out in fractions of the object's rectangle, which
// should be about square.

#include "engine/scene/Behaviour.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Color.h"

namespace Modules::SoundService {

enum class SoundIconKind { Speaker = 0, Notes = 1 };
inline void Describe(Engine::Scene::EnumDesc<SoundIconKind>& d) {
    d.Value("Speaker", SoundIconKind::Speaker).Value("Notes", SoundIconKind::Notes);
}

class SoundIcon : public Engine::Scene::Behaviour {
public:
    SoundIconKind _kind = SoundIconKind::Speaker;
    bool _crossed = false;
    Engine::Ui::Color _color{1, 1, 1, 1};               // the picture and the slash
    Engine::Ui::Color _background{0.2f, 0.5f, 0.6f, 1}; // the slash's rim

    SoundIcon() = default;
    SoundIcon(const SoundIcon& other)
        : Behaviour(other), _kind(other._kind), _crossed(other._crossed), _color(other._color),
          _background(other._background) {}

    static void Describe(Engine::Scene::TypeDesc<SoundIcon>& d) {
        d.Field("_kind", &SoundIcon::_kind)
            .Field("_crossed", &SoundIcon::_crossed)
            .Field("_color", &SoundIcon::_color)
            .Field("_background", &SoundIcon::_background);
    }

protected:
    void Awake() override;
};

} // namespace Modules::SoundService
