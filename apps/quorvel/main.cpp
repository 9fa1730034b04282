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
#include "engine/core/Random.h"
#include "engine/haptics/RecordingHaptics.h"
#include "engine/platform/IPlatform.h"
#include "engine/prefs/DataFolder.h"
#include "engine/scene/AssetCheck.h"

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
        return Engine::Scene::RunAssetCheck(dir, std::cout, RegisterGameTypes);
    }
    if (!options.Headless) {
        std::cerr << "quorvel: this build has no game window yet; running headless (Ctrl+C stops)\n";
        options.Headless = true;
    }

    Engine::Platform::PlatformDesc platformDesc;
    platformDesc.Backend = Engine::Platform::PlatformBackend::Headless;
    platformDesc.Size = options.Screen;
    platformDesc.TargetFrameRate = 0; // the run loop paces itself
    if (options.Input) {
        auto script = LoadGameInput(*options.Input);
        if (!script.Script) {
            std::cerr << "quorvel: --input: " << script.Error << "\n";
            return 2;
        }
        platformDesc.Script = std::move(*script.Script);
    }
    auto platform = Engine::Platform::CreatePlatform(std::move(platformDesc));
    if (!platform.Platform) {
        std::cerr << "quorvel: cannot start the platform: " << platform.Error << "\n";
        return 1;
    }

    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    if (options.Seed) Engine::Core::Random::InitState(*options.Seed);

    const std::filesystem::path dataFolder =
        options.DataDir ? std::filesystem::path(*options.DataDir) : Engine::Prefs::DefaultDataFolder();
    Game game(DefaultAssetsFolder(), dataFolder, std::make_unique<Engine::Haptics::RecordingHaptics>());
    game.AttachPlatform(*platform.Platform);
    std::string error;
    if (!game.Start(error)) {
        std::cerr << "quorvel: cannot start: " << error << "\n";
        return 1;
    }
    RunSummary summary = RunFrames(game.GetRuntime(), options, 60, stopRequested);
    summary.ActiveScene = game.ActiveSceneName();
    if (options.Report && !WriteFile(*options.Report, ReportJson(summary))) {
        std::cerr << "quorvel: --report: cannot write \"" << *options.Report << "\"\n";
        return 1;
    }
    return 0;
}
