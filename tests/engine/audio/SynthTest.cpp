/*
 * Renders sounds at 48000 samples per second and measures the result instead of comparing it with
 * stored waves. Upward zero crossings give the frequency in a stretch of time, and the largest
 * magnitude gives the level. The envelope is also checked directly at chosen times, and validation
 * is checked by spoiling a default sound in one way per case.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/Sound.h"
#include "engine/audio/Synth.h"

using namespace Engine::Audio;

namespace {

constexpr int Rate = 48000;

// Upward zero crossings per second over [from, to) seconds: the tone's frequency there.
double CrossingsPerSecond(const std::vector<float>& s, double from, double to) {
    int count = 0;
    // Times become sample indices by cutting off the fraction. The caller must keep the end within
    // the buffer, as there is no check here.
    const auto a = static_cast<std::size_t>(from * Rate);
    const auto b = static_cast<std::size_t>(to * Rate);
    for (std::size_t i = a + 1; i < b; ++i) {
        // Counting zero as positive makes a sample of exactly zero end one crossing without
        // starting another, so each cycle counts once.
        if (s[i - 1] < 0.0f && s[i] >= 0.0f) ++count;
    }
    // One crossing more or less shifts the result by 1 / (to - from): about 3.3 Hz over 0.3 s but
    // 10 Hz over 0.1 s, which is why the sweep needs wider tolerances.
    return count / (to - from);
}

float PeakOf(const std::vector<float>& s, double from, double to) {
    float peak = 0.0f;
    for (auto i = static_cast<std::size_t>(from * Rate); i < static_cast<std::size_t>(to * Rate); ++i) {
        peak = std::max(peak, std::fabs(s[i]));
    }
    return peak;
}

} // namespace

TEST(Synth, ToneHasItsLengthPitchAndLevel) {
    Sound sound;
    sound.Frequency = 500.0f;
    sound.Duration = 0.5f;
    // With no attack or release, the tone has its full level from end to end.
    sound.Attack = 0.0f;
    sound.Release = 0.0f;
    sound.Gain = 0.4f;
    const SoundBuffer b = Synthesise(sound, Rate);
    ASSERT_EQ(b.Samples.size(), 24000u);
    EXPECT_NEAR(CrossingsPerSecond(b.Samples, 0.1, 0.4), 500.0, 4.0);
    EXPECT_NEAR(PeakOf(b.Samples, 0.1, 0.4), 0.4f, 0.01f);
}

TEST(Synth, SweepRisesExponentially) {
    Sound sound;
    sound.Frequency = 400.0f;
    sound.EndFrequency = 1600.0f;
    sound.Duration = 1.0f;
    const SoundBuffer b = Synthesise(sound, Rate);
    // Halfway through an exponential sweep from 400 to 1600 Hz the tone is at their geometric mean.
    EXPECT_NEAR(CrossingsPerSecond(b.Samples, 0.45, 0.55), 800.0, 30.0);
    // At 0.1 s the sweep is at 400 * 4^0.1, about 459 Hz, and at 0.9 s at about 1393 Hz. A linear
    // sweep would already be at 520 Hz at 0.1 s.
    EXPECT_LT(CrossingsPerSecond(b.Samples, 0.05, 0.15), 500.0);
    EXPECT_GT(CrossingsPerSecond(b.Samples, 0.85, 0.95), 1300.0);
}

TEST(Synth, EnvelopeFollowsAttackDecaySustainRelease) {
    Sound s;
    s.Attack = 0.1f;
    s.Decay = 0.1f;
    s.Sustain = 0.5f;
    s.Release = 0.2f;
    struct Case {
        float T;
        float Level;
    };
    // The sound lasts 1 s, so the release begins at 0.8 s. At 0.9 s it is half done and the
    // sustain of 0.5 has fallen to 0.25. At 0.15 s the decay is halfway from 1 to 0.5.
    for (const Case c : {Case{0.0f, 0.0f},
                         {0.05f, 0.5f},
                         {0.1f, 1.0f},
                         {0.15f, 0.75f},
                         {0.3f, 0.5f},
                         {0.9f, 0.25f},
                         {1.0f, 0.0f},
                         {1.1f, 0.0f}}) {
        EXPECT_NEAR(EnvelopeAt(s, c.T, 1.0f), c.Level, 1e-4f) << "t = " << c.T;
    }
    // Attack and release that do not fit are shortened together (to 0.25 s each here).
    s.Attack = 1.0f;
    s.Release = 1.0f;
    EXPECT_NEAR(EnvelopeAt(s, 0.125f, 0.5f), 0.5f, 1e-4f);
    // The release runs from 0.25 to 0.5 s. At 0.4375 s a quarter of it is left, giving a quarter
    // of the sustain level, 0.125.
    EXPECT_NEAR(EnvelopeAt(s, 0.4375f, 0.5f), 0.25f * 0.5f, 1e-4f);
}

TEST(Synth, NotesMakeATuneAndNoiseIsRepeatable) {
    Sound tune;
    tune.Frequency = 440.0f;
    tune.Duration = 1.0f;
    // The second note starts at 0.5 s and lies 12 semitones higher, which doubles 440 Hz to 880
    // Hz.
    tune.Notes = {{0.0f, 0.5f, 0.0f, 1.0f}, {0.5f, 0.5f, 12.0f, 1.0f}};
    const SoundBuffer t = Synthesise(tune, Rate);
    EXPECT_NEAR(CrossingsPerSecond(t.Samples, 0.1, 0.4), 440.0, 8.0);
    EXPECT_NEAR(CrossingsPerSecond(t.Samples, 0.6, 0.9), 880.0, 8.0);

    Sound noise;
    noise.Shape = Waveform::Noise;
    noise.Frequency = 2000.0f;
    // The third argument selects the noise: the same number must give identical samples, another
    // number different ones.
    EXPECT_EQ(Synthesise(noise, Rate, 7).Samples, Synthesise(noise, Rate, 7).Samples);
    EXPECT_NE(Synthesise(noise, Rate, 7).Samples, Synthesise(noise, Rate, 8).Samples);
    EXPECT_GT(PeakOf(Synthesise(noise, Rate, 7).Samples, 0.05, 0.15), 0.01f);
}

TEST(Synth, ValidationNamesTheFieldAndTheRange) {
    struct Case {
        void (*Break)(Sound&);
        const char* Pointer;
    };
    // Each change must yield one problem whose pointer leads to the offending field. In the last
    // case 4000 Hz is acceptable by itself, but 24 semitones raise it fourfold to 16000 Hz, so the
    // note is blamed and not the base frequency.
    const Case cases[] = {
        {[](Sound& s) { s.Duration = 0.0f; }, "/Duration"},
        {[](Sound& s) { s.Duration = 100.0f; }, "/Duration"},
        {[](Sound& s) { s.Frequency = 5.0f; }, "/Frequency"},
        {[](Sound& s) { s.EndFrequency = 50000.0f; }, "/EndFrequency"},
        {[](Sound& s) { s.Gain = 1.5f; }, "/Gain"},
        {[](Sound& s) { s.Sustain = -0.1f; }, "/Sustain"},
        {[](Sound& s) { s.Attack = std::nanf(""); }, "/Attack"},
        {[](Sound& s) {
             s.Notes = {{0.1f, 0.5f, 0.0f, 1.0f}};
         },
         "/Notes/0"},
        {[](Sound& s) {
             s.Frequency = 4000.0f;
             s.Notes = {{0.0f, 0.1f, 24.0f, 1.0f}};
         },
         "/Notes/0/Semitones"},
    };
    // The default sound must be valid, since each case spoils a fresh copy of it.
    EXPECT_TRUE(ValidateSound(Sound{}).empty());
    for (const Case& c : cases) {
        Sound s;
        c.Break(s);
        const auto problems = ValidateSound(s);
        ASSERT_EQ(problems.size(), 1u) << c.Pointer;
        EXPECT_EQ(problems[0].Pointer, c.Pointer);
        EXPECT_FALSE(problems[0].Message.empty());
    }
}
