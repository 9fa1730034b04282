// The Quorvel game binary.

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "apps/quorvel/CommandLine.h"
#include "apps/quorvel/Game.h"
#include "apps/quorvel/GameInput.h"
#include "apps/quorvel/GameLoop.h"
#include "apps/quorvel/GameTypes.h"
#include "apps/quorvel/Presentation.h"
#include "apps/quorvel/Replay.h"
#include "engine/audio/RecordingAudioDevice.h"
#include "engine/audio/SdlAudioDevice.h"
#include "engine/core/Random.h"
#include "engine/haptics/RecordingHaptics.h"
#include "engine/platform/IPlatform.h"
#include "engine/prefs/DataFolder.h"
#include "engine/scene/AssetCheck.h"
#include "src/game/autoplay/Autoplay.h"
#include "src/game/general/ConfigValidation.h"
#include "src/player_level/ProgressionInfo.h"

namespace {

volatile bool stopRequested = false;
extern "C" void OnStopSignal(int) { stopRequested = true; }

bool WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
    using namespace Quorvel::App;
    const auto parsed = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (const auto* error = std::get_if<ParseError>(&parsed)) {
        std::cerr << "quorvel: " << error->Message << "\n";
        return 2;
    }
    Options options = std::get<Options>(parsed);
    if (options.Help) {
        std::cout << UsageText();
        return 0;
    }
    if (options.CheckAssets) {
        const std::string dir = options.CheckAssets->empty() ? DefaultAssetsFolder().string() : *options.CheckAssets;
        // Documents first (format, types, references), then the game's own configuration rules.
        const int documents = Engine::Scene::RunAssetCheck(dir, std::cout, RegisterGameTypes);
        const int rules = Modules::Quorvel::General::RunConfigRuleCheck(dir, std::cout, RegisterGameTypes);
        return documents | rules;
    }
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    // A replay takes the run's seed, frame times, screen and input from its recording.
    std::optional<Recording> replay;
    if (options.Replay) {
        auto loaded = LoadRecording(*options.Replay);
        if (!loaded.Value) {
            std::cerr << "quorvel: --replay: " << loaded.Error << "\n";
            return 2;
        }
        replay = std::move(loaded.Value);
        options.Seed = replay->Seed;
        options.FixedDt = replay->FixedDt;
        options.FrameTimes = replay->FrameTimes;
        options.Screen = replay->Screen;
        if (!options.Frames && !options.Seconds) options.Frames = replay->Frames;
    }
    if (options.Seed) Engine::Core::Random::InitState(*options.Seed);

    Engine::Platform::PlatformDesc desc;
    desc.Size = options.Screen;
    if (options.Input) {
        auto script = LoadGameInput(*options.Input);
        if (!script.Script) {
            std::cerr << "quorvel: --input: " << script.Error << "\n";
            return 2;
        }
        // One finger: beside the automatic player a script may only press keys.
        if (options.Autoplay)
            for (const auto& scripted : script.Script->Events())
                if (scripted.Event.Kind != Engine::Platform::InputEventKind::Key) {
                    std::cerr << "quorvel: --input: with --autoplay the script may only press keys (the "
                                 "automatic player has the pointer); frame "
                              << scripted.Frame << " has a pointer event\n";
                    return 2;
                }
        desc.Script = std::move(script.Script);
    }
    if (replay) desc.Script = std::move(replay->Events);
    // A run with a fixed frame time is a simulation: no waiting between frames.
    if (options.FixedDt || !options.FrameTimes.empty()) desc.TargetFrameRate = 0;
    if (options.Screenshot) {
        desc.Backend = Engine::Platform::PlatformBackend::Offscreen;
    } else if (options.Headless) {
        desc.Backend = Engine::Platform::PlatformBackend::Headless;
    }

    // A replay starts from no saved round (and writes over none) unless told where to keep its files.
    std::optional<ScratchFolder> replayData;
    if (replay && !options.DataDir) replayData.emplace("quorvel-replay");
    const std::filesystem::path dataFolder = options.DataDir     ? std::filesystem::path(*options.DataDir)
                                             : replayData        ? replayData->Path()
                                                                 : Engine::Prefs::DefaultDataFolder();
    Game game(DefaultAssetsFolder(), dataFolder, std::make_unique<Engine::Haptics::RecordingHaptics>());
    std::string error;
    auto presentation = Presentation::Create(game, desc, error);
    if (!presentation && desc.Backend == Engine::Platform::PlatformBackend::Windowed) {
        // No display (a server, CI): show what the game looks like instead of failing.
        const auto shot = (std::filesystem::path(argv[0]).parent_path() / "screenshot.png").string();
        std::cerr << "quorvel: cannot open a window (" << error << "); writing a screenshot to " << shot << "\n";
        desc.Backend = Engine::Platform::PlatformBackend::Offscreen;
        options.Screenshot = shot;
        if (!options.Frames && !options.Seconds) options.Seconds = 3.0;
        if (!options.FixedDt) options.FixedDt = 1.0 / 60.0;
        desc.TargetFrameRate = 0;
        presentation = Presentation::Create(game, desc, error);
    }
    if (!presentation) {
        std::cerr << "quorvel: " << error << "\n";
        return 1;
    }
    // Sound: the machine's device in a window. A simulated run (a fixed frame time) mixes into a
    // recorder that follows game time, so the same run gives the same mix; other runs without a
    // window use SDL's silent "dummy" device.
    if (presentation->Platform().Backend() == Engine::Platform::PlatformBackend::Windowed) {
        game.StartAudio(std::make_unique<Engine::Audio::SdlAudioDevice>());
    } else if (options.FixedDt) {
        game.StartAudio(std::make_unique<Engine::Audio::RecordingAudioDevice>(0.0));
    } else {
        game.StartAudio(std::make_unique<Engine::Audio::SdlAudioDevice>("dummy"));
    }
    if (options.Level) {
        // Before the play scene reads it; a saved round of another level then starts fresh.
        game.Prefs().SetInt(Modules::PlayerLevel::ProgressionInfo::CURRENT_LEVEL_SAVE_KEY, *options.Level - 1);
        game.Prefs().Flush();
    }
    if (!game.Start(error)) {
        std::cerr << "quorvel: cannot start: " << error << "\n";
        return 1;
    }
    // The automatic player acts through the platform's pointer, polled at frame step 2.
    std::optional<Modules::Quorvel::Autoplay::Autoplay> autoplay;
    if (options.Autoplay) {
        autoplay.emplace(game.GetRuntime());
        presentation->Platform().SetInputSource(&*autoplay);
    }
    Engine::Platform::InputRecorder recorder;
    if (options.Record) presentation->Platform().SetInputObserver(&recorder);
    const RunSummary summary = RunFrames(game, *presentation, options, stopRequested);
    if (autoplay) presentation->Platform().SetInputSource(nullptr);
    if (options.Record) {
        presentation->Platform().SetInputObserver(nullptr);
        Recording header;
        header.Seed = options.Seed.value_or(0);
        header.FixedDt = options.FixedDt;
        header.FrameTimes = summary.FrameTimes;
        header.Frames = summary.Frames;
        header.Screen = options.Screen;
        if (!WriteFile(*options.Record, RecordingJson(header, recorder))) {
            std::cerr << "quorvel: --record: cannot write \"" << *options.Record << "\"\n";
            return 1;
        }
    }
    if (options.Report && !WriteFile(*options.Report, ReportJson(summary))) {
        std::cerr << "quorvel: --report: cannot write \"" << *options.Report << "\"\n";
        return 1;
    }
    if (!summary.ScreenshotError.empty()) {
        std::cerr << "quorvel: --screenshot: " << summary.ScreenshotError << "\n";
        return 1;
    }
    return 0;
}
