/*
 * Checks a sound description and reports problems as a pointer to the field plus a readable
 * message. ValidateSound passes the numeric fields through Range, which appends to one list
 * instead of stopping at the first problem, and also checks the notes against the whole sound. An
 * empty list means the sound is accepted.
 */
#include "engine/audio/Sound.h"

#include <cmath>

namespace Engine::Audio {

namespace {

// std::to_string writes six decimals: 0.500000 becomes 0.5, and 100.000000 becomes 100 since
// trimming stops at the point.
std::string Number(float value) {
    std::string text = std::to_string(value);
    while (text.size() > 1 && text.back() == '0')
        text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

void Range(std::vector<SoundProblem>& out, const std::string& pointer, float value, float min, float max,
           bool minOpen = false) {
    // The negated comparisons count NaN as low; minOpen also refuses min itself, so a Duration of
    // 0 is reported.
    const bool low = minOpen ? !(value > min) : !(value >= min);
    if (!std::isfinite(value) || low || value > max) {
        out.push_back({pointer, "expected a value in " + std::string(minOpen ? "(" : "[") + Number(min) +
                                    ", " + Number(max) + "], found " + Number(value)});
    }
}

} // namespace

std::vector<SoundProblem> ValidateSound(const Sound& sound) {
    std::vector<SoundProblem> out;
    Range(out, "/Duration", sound.Duration, 0.0f, Sound::MaxDuration, true);
    Range(out, "/Frequency", sound.Frequency, Sound::MinFrequency, Sound::MaxFrequency);
    // Zero is a permitted special value and skips the range check.
    if (sound.EndFrequency != 0.0f) {
        Range(out, "/EndFrequency", sound.EndFrequency, Sound::MinFrequency, Sound::MaxFrequency);
    }
    Range(out, "/Attack", sound.Attack, 0.0f, Sound::MaxDuration);
    Range(out, "/Decay", sound.Decay, 0.0f, Sound::MaxDuration);
    Range(out, "/Sustain", sound.Sustain, 0.0f, 1.0f);
    Range(out, "/Release", sound.Release, 0.0f, Sound::MaxDuration);
    Range(out, "/Gain", sound.Gain, 0.0f, 1.0f);
    Range(out, "/PitchJitter", sound.PitchJitter, 0.0f, 12.0f);
    Range(out, "/Harmonic", sound.Harmonic, 0.0f, 1.0f);
    for (std::size_t i = 0; i < sound.Notes.size(); ++i) {
        const SoundNote& note = sound.Notes[i];
        const std::string at = "/Notes/" + std::to_string(i);
        Range(out, at + "/Time", note.Time, 0.0f, Sound::MaxDuration);
        Range(out, at + "/Duration", note.Duration, 0.0f, Sound::MaxDuration, true);
        Range(out, at + "/Semitones", note.Semitones, -48.0f, 48.0f);
        Range(out, at + "/Gain", note.Gain, 0.0f, 1.0f);
        // The 1e-4 s slack absorbs float rounding: with a Duration of 1 s, an end at 1.00005 s
        // passes and 1.001 s does not. Range has already reported non-finite values.
        if (std::isfinite(note.Time) && std::isfinite(note.Duration) && std::isfinite(sound.Duration) &&
            note.Time + note.Duration > sound.Duration + 1e-4f) {
            out.push_back({at, "the note ends at " + Number(note.Time + note.Duration) +
                                   " s, after the sound's Duration of " + Number(sound.Duration) + " s"});
        } else if (std::isfinite(note.Semitones) && std::isfinite(sound.Frequency)) {
            // Twelve semitones double the frequency: 440 Hz at +12 gives 880 Hz. A note reported
            // for ending late does not get this check.
            const float hz = sound.Frequency * std::exp2(note.Semitones / 12.0f);
            if (hz > Sound::MaxFrequency) {
                out.push_back({at + "/Semitones", "the note's pitch of " + Number(hz) + " Hz is above " +
                                                      Number(Sound::MaxFrequency) + " Hz"});
            }
        }
    }
    return out;
}

} // namespace Engine::Audio
