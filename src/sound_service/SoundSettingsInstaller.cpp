/*
 * Gathers the store and the audio service, builds a SoundSettings from them and binds it to the
 * container.
 */
#include "src/sound_service/SoundSettingsInstaller.h"

#include <memory>

#include "engine/audio/AudioService.h"
#include "engine/core/TypeName.h"
#include "engine/prefs/IPrefs.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Runtime.h"
#include "src/container/InjectorException.h"
#include "src/sound_service/SoundSettings.h"

namespace Modules::SoundService {

void SoundSettingsInstaller::Install(Modules::Container::IContainer& container) {
    Engine::Prefs::IPrefs* prefs = nullptr;
    Engine::Audio::AudioService* audio = nullptr;
    // Only a container that is itself a behaviour leads to a runtime. For any other, audio stays
    // null and the store has to come from the container.
    auto* behaviour = dynamic_cast<Engine::Scene::Behaviour*>(&container);
    if (behaviour != nullptr) audio = behaviour->GetRuntime().Services().Get<Engine::Audio::AudioService>();
    if (!container.SafeGetComponent(prefs) && behaviour != nullptr)
        prefs = behaviour->GetRuntime().Services().Get<Engine::Prefs::IPrefs>();
    // SoundSettings holds the store by reference, so it cannot be built without one; a null audio
    // service is accepted.
    if (prefs == nullptr)
        throw Modules::Container::InjectorException(Engine::Core::TypeName<Engine::Prefs::IPrefs>() +
                                                    " is not at container");
    container.Bind(std::make_shared<SoundSettings>(*prefs, audio));
}

} // namespace Modules::SoundService
