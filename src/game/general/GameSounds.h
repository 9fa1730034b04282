#pragma once
// The game's sounds by name (assets/configs/sounds.json) and one way to play them. They sound where
// the haptic pulses are, by the same rules (CurrentGameData's money and garbage rules), so a stream
// of coins is a shimmer rather than a wall of noise.

#include <string_view>

namespace Engine::Audio {
class AudioService;
}

namespace Modules::Quorvel::General {

struct GameSounds {
    static constexpr std::string_view Pop = "pop";           // a piece vacuumed up
    static constexpr std::string_view Block = "block";       // a block counted on the player's pile
    static constexpr std::string_view Coin = "coin";         // money arriving or paid
    static constexpr std::string_view Purchase = "purchase"; // a tile bought, a bot or an upgrade
    static constexpr std::string_view Unlock = "unlock";     // locked tiles opening
    static constexpr std::string_view Tap = "tap";           // a button pressed
    static constexpr std::string_view Bot = "bot";           // a worker bot arriving

    // Plays `name` on `audio` (null: nothing). `pitch` 1 is the sound as written.
    static void Play(Engine::Audio::AudioService* audio, std::string_view name, float pitch = 1.0f,
                     float gain = 1.0f);
    // The block thud's pitch for a pile that now counts `blocks`: it rises with the pile, by up to a
    // fifth at 150 blocks and more.
    static float BlockPitch(int blocks);
};

} // namespace Modules::Quorvel::General
