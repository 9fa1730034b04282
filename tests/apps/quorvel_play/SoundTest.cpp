// The game heard through the recording sound device: an autoplayed minute of the first level plays
// the sounds of its moments and keeps the mix inside [-1, 1]; with the sound switch stored off, no
// effect plays at all.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "apps/quorvel/Game.h"
#include "engine/audio/RecordingAudioDevice.h"
#include "engine/haptics/RecordingHaptics.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/prefs/SqlitePrefs.h"
#include "src/game/autoplay/Autoplay.h"

namespace {

// One step length drives both the game and the audio, so a 60 second run takes about 3000 steps.
constexpr double Dt = 0.02;

// Clears what an earlier process with the same id may have left, but does not create the folder.
// Each test removes it again at its end.
std::filesystem::path Scratch(const std::string& name) {
    auto dir =
        std::filesystem::temp_directory_path() / ("quorvel-sound-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    return dir;
}

// Members are destroyed in reverse order: the player goes before the game whose runtime it was
// given, and the platform goes last.
struct HeardRun {
    Engine::Platform::HeadlessPlatform Platform{[] {
        Engine::Platform::PlatformDesc desc;
        desc.Backend = Engine::Platform::PlatformBackend::Headless;
        desc.TargetFrameRate = 0;
        return desc;
    }()};
    std::unique_ptr<Quorvel::App::Game> Game;
    Engine::Audio::RecordingAudioDevice* Recorder = nullptr;
    std::unique_ptr<Modules::Quorvel::Autoplay::Autoplay> Player;

    explicit HeardRun(const std::filesystem::path& data) {
        Game = std::make_unique<Quorvel::App::Game>(std::string(QUORVEL_SOURCE_DIR) + "/assets", data,
                                                    std::make_unique<Engine::Haptics::RecordingHaptics>());
        Game->AttachPlatform(Platform);
        auto device = std::make_unique<Engine::Audio::RecordingAudioDevice>(2.0);
        // The raw pointer has to be taken before the move, which hands the device over to the game
        // and leaves the local pointer null.
        Recorder = device.get();
        Game->StartAudio(std::move(device));
        std::string error;
        // A constructor cannot use ASSERT_TRUE, which returns from the function, so a failed start
        // is reported and construction goes on.
        EXPECT_TRUE(Game->Start(error)) << error;
        Player = std::make_unique<Modules::Quorvel::Autoplay::Autoplay>(Game->GetRuntime());
        Platform.SetInputSource(Player.get());
    }
    // Runs before the members are destroyed, so the platform lets go of the player while it still
    // exists.
    ~HeardRun() { Platform.SetInputSource(nullptr); }

    void Play(double seconds) {
        for (double t = 0; t < seconds; t += Dt) {
            Game->GetRuntime().Tick(Dt);
            Game->Audio()->Update(Dt);
        }
    }
    // A sound that never started has no entry and counts as 0.
    std::int64_t Started(const std::string& name) const {
        const auto& started = Game->Audio()->Started();
        const auto it = started.find(name);
        return it == started.end() ? 0 : it->second;
    }
};

} // namespace

TEST(GameSound, AMinuteOfPlayIsHeardAndNeverClips) {
    const auto data = Scratch("heard");
    {
        HeardRun run(data);
        run.Play(60.0);
        for (const char* sound : {"pop", "block", "coin", "purchase", "music"})
            EXPECT_GT(run.Started(sound), 0) << sound;
        EXPECT_EQ(run.Started("music"), 1) << "the loop starts once and goes on";
        // The lower bound keeps a silent run from passing the upper one.
        EXPECT_GT(run.Game->Audio()->Peak(), 0.05f);
        EXPECT_LE(run.Game->Audio()->Peak(), 1.0f);
        const auto& samples = run.Recorder->Samples();
        // On an empty range max_element returns the end iterator, which must not be dereferenced
        // below.
        ASSERT_FALSE(samples.empty());
        EXPECT_LE(*std::max_element(samples.begin(), samples.end(),
                                    [](float a, float b) { return std::fabs(a) < std::fabs(b); }),
                  1.0f);
    }
    std::filesystem::remove_all(data);
}

TEST(GameSound, WithTheSoundSwitchStoredOffNoEffectPlays) {
    const auto data = Scratch("silent");
    {
        // The block closes this store before the game is given the same folder.
        Engine::Prefs::SqlitePrefs prefs(data);
        prefs.SetInt("sound_enabled", 0);
        // Music is switched off too, since the checks below expect no started sound of any kind
        // and a peak of exactly zero.
        prefs.SetInt("music_enabled", 0);
        prefs.Flush();
    }
    {
        HeardRun run(data);
        run.Play(60.0);
        EXPECT_TRUE(run.Game->Audio()->Started().empty());
        EXPECT_EQ(run.Game->Audio()->Peak(), 0.0f);
    }
    std::filesystem::remove_all(data);
}
