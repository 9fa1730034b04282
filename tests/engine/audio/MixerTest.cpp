/*
 * Tests the audio path from the bottom up: the Mixer on its own, the queue between two threads,
 * then the AudioService that sits above them. The mixer tests feed buffers of one constant value,
 * so an output sample shows directly which gains were applied. The service tests run without sound
 * hardware, using either a device that records what is rendered or no device at all. Service time
 * moves only through Update, which renders frames and also makes sound samples that are still
 * waiting.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>

#include "engine/audio/AudioService.h"
#include "engine/audio/CommandQueue.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/RecordingAudioDevice.h"
#include "tests/support/AllocationCounter.h"

using namespace Engine::Audio;

namespace {

constexpr int Rate = 48000;

SoundBuffer Constant(float value, int samples, bool loop = false, Bus bus = Bus::Effects) {
    SoundBuffer b;
    b.Samples.assign(static_cast<std::size_t>(samples), value);
    b.SampleRate = Rate;
    b.Loop = loop;
    b.Bus = bus;
    return b;
}

// The output is interleaved stereo with two floats per frame: frame i has its left sample at 2 * i
// and its right one at 2 * i + 1.
std::vector<float> MixFrames(Mixer& mixer, int frames) {
    std::vector<float> out(static_cast<std::size_t>(frames) * 2);
    mixer.Mix(out.data(), frames);
    return out;
}

} // namespace

TEST(Mixer, PanAndGainPlaceAVoice) {
    Mixer mixer(Rate);
    const SoundBuffer b = Constant(0.5f, 100);
    mixer.Play(b, {.Gain = 1.0f, .Pan = -1.0f});
    auto out = MixFrames(mixer, 10);
    EXPECT_NEAR(out[0], 0.5f, 1e-5f);
    EXPECT_NEAR(out[1], 0.0f, 1e-5f);
    // Without this the first voice would still be sounding and add to the next measurement.
    mixer.StopAll();
    mixer.Play(b, {.Gain = 0.5f, .Pan = 0.0f});
    out = MixFrames(mixer, 10);
    // A centred voice gets the square root of one half on each side, which keeps its power equal
    // to that of a voice panned fully to one side. Here that is 0.5 * 0.5 * 0.707, about 0.177.
    EXPECT_NEAR(out[0], 0.25f * std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(out[1], out[0], 1e-6f);
}

TEST(Mixer, SoundsEndLoopsGoOnAndPitchShortens) {
    Mixer mixer(Rate);
    const SoundBuffer shortSound = Constant(0.3f, 100);
    const SoundBuffer loop = Constant(0.2f, 50, true);
    mixer.Play(shortSound, {.Pitch = 2.0f}); // twice as fast: over after 50 frames
    auto out = MixFrames(mixer, 60);
    // Frame 48 lies just before the end at frame 50 and should hold about 0.3 * 0.707 = 0.21.
    // Frame 55 lies after it and must be exactly zero.
    EXPECT_GT(std::fabs(out[2 * 48]), 0.1f);
    EXPECT_EQ(out[2 * 55], 0.0f);
    EXPECT_EQ(mixer.ActiveVoices(), 0);
    const auto ticket = mixer.Play(loop);
    // A thousand frames pass through the 50-sample loop twenty times, so a voice that is still
    // active must have wrapped.
    MixFrames(mixer, 1000);
    EXPECT_EQ(mixer.ActiveVoices(), 1);
    mixer.Stop(ticket);
    out = MixFrames(mixer, 10);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(mixer.ActiveVoices(), 0);
}

TEST(Mixer, ManyCoinsAtOnceNeverClip) {
    Mixer mixer(Rate);
    const SoundBuffer coin = Constant(0.9f, 4800);
    for (int i = 0; i < 64; ++i)
        mixer.Play(coin, {.Gain = 1.0f, .Pan = (i % 3) - 1.0f});
    const auto out = MixFrames(mixer, 4800);
    EXPECT_EQ(mixer.ActiveVoices(), Mixer::MaxVoices); // the rest stole voices or waited
    float peak = 0.0f;
    for (float s : out)
        peak = std::max(peak, std::fabs(s));
    EXPECT_LE(peak, 1.0f);
    // Staying below 1 would be easy by turning everything down, so the result must also remain
    // loud.
    EXPECT_GT(peak, 0.9f);
    EXPECT_EQ(mixer.Peak(), peak);
}

TEST(Mixer, BusAndMasterGainsSilence) {
    Mixer mixer(Rate);
    const SoundBuffer effect = Constant(0.5f, 1000);
    const SoundBuffer music = Constant(0.5f, 1000, true, Bus::Music);
    mixer.Play(effect);
    mixer.Play(music);
    // Set after both voices have started: a bus gain also applies to voices already playing, from
    // the first frame of the next mix.
    mixer.SetBusGain(Bus::Effects, 0.0f);
    auto out = MixFrames(mixer, 10);
    EXPECT_NEAR(out[0], 0.5f * std::sqrt(0.5f), 1e-5f); // the music alone
    mixer.SetMasterGain(0.0f);
    out = MixFrames(mixer, 10);
    EXPECT_EQ(out[0], 0.0f);
}

TEST(Mixer, MixingAllocatesNothing) {
    Mixer mixer(Rate);
    const SoundBuffer b = Constant(0.1f, Rate);
    std::vector<float> out(480 * 2);
    // Fills the voice pool, with a different pitch for each voice, before counting starts. The
    // output buffer is allocated beforehand for the same reason.
    for (int i = 0; i < Mixer::MaxVoices; ++i)
        mixer.Play(b, {.Pitch = 1.0f + 0.01f * i});
    const long before = Quorvel::Testing::AllocationCount();
    for (int i = 0; i < 50; ++i) {
        // The pool is already full, so this also covers the path where a new sound finds no free
        // voice.
        mixer.Play(b);
        mixer.Mix(out.data(), 480);
    }
    EXPECT_EQ(Quorvel::Testing::AllocationCount() - before, 0);
}

TEST(CommandQueue, KeepsOrderAcrossThreadsAndRefusesWhenFull) {
    CommandQueue<int, 4> small;
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(small.Push(i));
    // All four places can be used, and the fifth push is refused instead of overwriting the oldest
    // entry.
    EXPECT_FALSE(small.Push(4));
    EXPECT_EQ(small.Pop().value_or(-1), 0);

    CommandQueue<int, 64> queue;
    constexpr int Count = 100000;
    std::thread producer([&] {
        for (int i = 0; i < Count;) {
            // The number advances only after a successful push, so a full queue means trying again
            // and no value is skipped.
            if (queue.Push(i)) ++i;
        }
    });
    int expected = 0;
    while (expected < Count) {
        // An empty queue gives no value, and the loop simply asks again. Values must arrive as 0,
        // 1, 2 and so on, so a lost, repeated or reordered one fails at once.
        if (auto v = queue.Pop()) {
            ASSERT_EQ(*v, expected);
            ++expected;
        }
    }
    producer.join();
}

TEST(AudioService, SwitchesDecideWhatIsHeardAndCounted) {
    auto device = std::make_unique<RecordingAudioDevice>();
    // The plain pointer is taken before ownership moves into the service. It stays usable as long
    // as the service keeps the device.
    RecordingAudioDevice* recorder = device.get();
    AudioService audio(std::move(device));
    Sound pop;
    pop.Duration = 0.05f;
    pop.PitchJitter = 2.0f;
    Sound tune;
    tune.Duration = 0.5f;
    tune.Loop = true;
    tune.Bus = Bus::Music;
    ASSERT_TRUE(audio.Load("pop", pop));
    ASSERT_TRUE(audio.Load("tune", tune));
    EXPECT_FALSE(audio.Load("pop", pop)); // buffers never change under the mixer
    Sound broken;
    broken.Gain = 3.0f;
    EXPECT_FALSE(audio.Load("broken", broken));

    audio.Play("pop");
    // An unknown name is ignored and must not leave an entry in the counts.
    audio.Play("nothing");
    // Renders 0.1 s, which is 4800 frames at 48000 per second.
    audio.Update(0.1);
    EXPECT_EQ(audio.Started().at("pop"), 1);
    EXPECT_EQ(audio.Started().count("nothing"), 0u);
    EXPECT_GT(audio.Peak(), 0.1f);
    EXPECT_EQ(recorder->FramesRendered(), 4800u);

    audio.SetSoundEnabled(false);
    audio.Play("pop");
    EXPECT_EQ(audio.Started().at("pop"), 1);

    audio.SetMusic("tune");
    EXPECT_EQ(audio.Started().count("tune"), 0u) << "music waits for the next update";
    audio.SetMusicEnabled(false);
    audio.Update(0.01);
    EXPECT_EQ(audio.Started().count("tune"), 0u) << "switched off before it began: never started";
    audio.SetMusicEnabled(true);
    audio.Update(0.01);
    EXPECT_EQ(audio.Started().at("tune"), 1);

    audio.SetFocused(false);
    EXPECT_TRUE(recorder->Paused());
    // Without focus, Update must render nothing, so the frame count is kept here for comparison.
    const auto frames = recorder->FramesRendered();
    audio.Update(0.1);
    EXPECT_EQ(recorder->FramesRendered(), frames);
    audio.SetFocused(true);
    EXPECT_FALSE(recorder->Paused());
}

// Loading the bank makes no samples: they are made one sound per Update, or at once when a sound is
// first played or asked for, and are the same samples whichever way they were made.
TEST(AudioService, SamplesAreMadeAfterLoadingTheSameWhicheverWayTheyAreMade) {
    Sound a;
    a.Shape = Waveform::Noise;
    a.Duration = 0.05f;
    // The three sounds have identical settings, so any difference between their samples comes from
    // the noise alone.
    Sound b = a;
    Sound c = a;
    AudioService early(nullptr);
    AudioService late(nullptr);
    for (AudioService* audio : {&early, &late}) {
        ASSERT_TRUE(audio->Load("a", a));
        ASSERT_TRUE(audio->Load("b", b));
        ASSERT_TRUE(audio->Load("c", c));
        // Nothing has been made yet, but Has already knows the sounds.
        EXPECT_EQ(audio->Waiting(), 3);
        EXPECT_TRUE(audio->Has("c"));
    }
    early.Play("c"); // made on demand
    EXPECT_EQ(early.Waiting(), 2);
    EXPECT_EQ(early.Started().at("c"), 1);
    early.Update(0.01);
    EXPECT_EQ(early.Waiting(), 1);
    early.Update(0.01);
    EXPECT_EQ(early.Waiting(), 0);
    // One more update than there are sounds: it must do nothing when none are waiting.
    early.Update(0.01);
    for (const char* name : {"a", "b", "c"}) {
        const SoundBuffer* made = early.Find(name);
        // This service was never updated, so Find makes the samples here in the order a, b, c,
        // while the other one made c first. Equal samples show that the noise does not depend on
        // the order of making.
        const SoundBuffer* asked = late.Find(name);
        ASSERT_NE(made, nullptr);
        ASSERT_NE(asked, nullptr);
        EXPECT_EQ(made->Samples, asked->Samples) << name;
    }
    EXPECT_NE(early.Find("a")->Samples, early.Find("b")->Samples) << "each sound its own noise";
    EXPECT_EQ(late.Waiting(), 0);
    EXPECT_EQ(late.Find("nothing"), nullptr);
}
