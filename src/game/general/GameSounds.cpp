/*
 * Forwards sound requests to the audio service and turns a pile's block count into a pitch.
 */
#include "src/game/general/GameSounds.h"

#include <algorithm>

#include "engine/audio/AudioService.h"

namespace Modules::Quorvel::General {

void GameSounds::Play(Engine::Audio::AudioService* audio, std::string_view name, float pitch, float gain) {
    if (audio == nullptr) return;
    audio->Play(name, {.Gain = gain, .Pitch = pitch});
}

float GameSounds::BlockPitch(int blocks) {
    constexpr float Fifth = 1.4983f; // 2^(7/12)
    // 75 blocks give t = 0.5, a pitch of about 1.249.
    const float t = static_cast<float>(std::clamp(blocks, 0, 150)) / 150.0f;
    return 1.0f + (Fifth - 1.0f) * t;
}

} // namespace Modules::Quorvel::General
