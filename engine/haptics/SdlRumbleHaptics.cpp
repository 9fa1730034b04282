/*
 * Plays rumble patterns on an SDL game controller as a small state machine driven by a clock. Play
 * and Vibrate go through Start, which finds a controller, sends the first segment and notes when
 * it ends; Update then steps through pauses and further segments as their times pass. The state
 * lives in Impl, whose Pattern pointer is non-null while a pattern is under way. The strengths
 * last sent are remembered so that Start can tell when a repeat needs a stop first.
 */
#include "engine/haptics/SdlRumbleHaptics.h"

#include <SDL2/SDL.h>

#include "engine/core/Log.h"

namespace Engine::Haptics {

struct SdlRumbleHaptics::Impl {
    bool Available = false; // SDL's controller subsystem runs
    // Set when this object started the subsystem; the destructor then stops it, and otherwise
    // leaves it running for whoever did.
    bool OwnsSubsystem = false;
    SDL_GameController* Controller = nullptr;
    std::function<std::uint64_t()> Now = [] { return static_cast<std::uint64_t>(SDL_GetTicks64()); };

    std::uint16_t SentLow = 0; // last strengths sent
    std::uint16_t SentHigh = 0;

    // Points at the pattern without copying it, so the pattern must outlive its playing; Play and
    // Vibrate pass static tables.
    const RumblePattern* Pattern = nullptr;
    int Segment = 0;
    bool InPause = false;
    // Clock time at which the current segment or pause ends.
    std::uint64_t NextAt = 0;

    void Close() {
        if (Controller != nullptr) {
            SDL_GameControllerClose(Controller);
            Controller = nullptr;
        }
        // A newly opened controller has been sent nothing, so the old strengths must not be
        // compared with its first pulse.
        SentLow = 0;
        SentHigh = 0;
    }

    // The open controller, or the first rumble-capable one found now; null when none.
    SDL_GameController* Ensure() {
        if (!Available) {
            return nullptr;
        }
        if (Controller != nullptr && SDL_GameControllerGetAttached(Controller) == SDL_TRUE) {
            return Controller;
        }
        Close();
        const int count = SDL_NumJoysticks();
        for (int i = 0; i < count; ++i) {
            if (SDL_IsGameController(i) != SDL_TRUE) {
                continue;
            }
            SDL_GameController* candidate = SDL_GameControllerOpen(i);
            if (candidate == nullptr) {
                continue;
            }
            // SDL answers this for an open controller, so a candidate is opened first and closed
            // again if it cannot rumble.
            if (SDL_GameControllerHasRumble(candidate) == SDL_TRUE) {
                Controller = candidate;
                return Controller;
            }
            SDL_GameControllerClose(candidate);
        }
        return nullptr;
    }

    void Rumble(std::uint16_t low, std::uint16_t high, std::uint32_t milliseconds) {
        if (Controller != nullptr) {
            // A controller that refuses (unplugged between checks) is simply silent.
            (void)SDL_GameControllerRumble(Controller, low, high, milliseconds);
            SentLow = low;
            SentHigh = high;
        }
    }
};

SdlRumbleHaptics::SdlRumbleHaptics() : _impl(std::make_unique<Impl>()) {
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0) {
        _impl->Available = true;
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
        _impl->Available = true;
        _impl->OwnsSubsystem = true;
        return;
    }
    Core::Log::Info(std::string("haptics: no game controller support, pulses are dropped (") +
                    SDL_GetError() + ")");
}

SdlRumbleHaptics::~SdlRumbleHaptics() {
    // The motors stop before the handle closes, and the handle closes before the subsystem it
    // belongs to quits.
    if (_impl->Controller != nullptr && SDL_GameControllerGetAttached(_impl->Controller) == SDL_TRUE) {
        _impl->Rumble(0, 0, 0);
    }
    _impl->Close();
    if (_impl->OwnsSubsystem) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
}

void SdlRumbleHaptics::Play(HapticType type) {
    Start(RumblePatternFor(type));
}

void SdlRumbleHaptics::Vibrate() {
    Start(DefaultVibrationPattern());
}

void SdlRumbleHaptics::Start(const RumblePattern& pattern) {
    // Cleared first, so that the early return below leaves nothing for Update to advance.
    _impl->Pattern = nullptr;
    if (_impl->Ensure() == nullptr || pattern.Count <= 0) {
        return;
    }
    const RumbleSegment& first = pattern.Segments[0];
    if (first.Low == _impl->SentLow && first.High == _impl->SentHigh && (first.Low | first.High) != 0) {
        // SDL only extends a rumble asked for again with the same strengths: stop first, so that
        // repeated pulses stay distinct knocks.
        _impl->Rumble(0, 0, 0);
    }
    _impl->Pattern = &pattern;
    _impl->Segment = 0;
    _impl->InPause = false;
    _impl->NextAt = _impl->Now() + first.DurationMs;
    _impl->Rumble(first.Low, first.High, first.DurationMs);
}

void SdlRumbleHaptics::Update() {
    Impl& s = *_impl;
    if (s.Pattern == nullptr) {
        return;
    }
    const std::uint64_t now = s.Now();
    // NextAt grows by the planned durations, not from now, so a late frame adds no drift: Success
    // started at 1000 has its deadlines at 1040, 1100 and 1160. The loop catches up when one call
    // finds several of them past.
    while (s.Pattern != nullptr && now >= s.NextAt) {
        const RumbleSegment& current = s.Pattern->Segments[static_cast<std::size_t>(s.Segment)];
        const bool last = s.Segment + 1 >= s.Pattern->Count;
        if (last) {
            s.Pattern = nullptr; // the rumble's own duration ends the last segment
            break;
        }
        if (!s.InPause && current.PauseAfterMs > 0) {
            // Stop explicitly: two equal segments in a row would otherwise run together.
            s.Rumble(0, 0, 0);
            s.InPause = true;
            s.NextAt += current.PauseAfterMs;
            continue;
        }
        s.InPause = false;
        ++s.Segment;
        const RumbleSegment& next = s.Pattern->Segments[static_cast<std::size_t>(s.Segment)];
        s.Rumble(next.Low, next.High, next.DurationMs);
        s.NextAt += next.DurationMs;
    }
}

bool SdlRumbleHaptics::HasDevice() {
    return _impl->Ensure() != nullptr;
}

std::string SdlRumbleHaptics::DeviceName() const {
    // Does not search, so the name stays empty until a pulse or HasDevice has opened a controller.
    if (_impl->Controller == nullptr) {
        return {};
    }
    const char* name = SDL_GameControllerName(_impl->Controller);
    return name != nullptr ? name : "";
}

bool SdlRumbleHaptics::IsPlaying() const {
    return _impl->Pattern != nullptr;
}

void SdlRumbleHaptics::SetClock(std::function<std::uint64_t()> nowMilliseconds) {
    // An empty function is ignored, because Now is called unchecked. The deadline of a playing
    // pattern stays in the old clock's time.
    if (nowMilliseconds) {
        _impl->Now = std::move(nowMilliseconds);
    }
}

} // namespace Engine::Haptics
