// The Quorvel game binary.

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "apps/quorvel/CommandLine.h"
#include "apps/quorvel/GameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/prefs/DataFolder.h"
#include "engine/prefs/SqlitePrefs.h"
#include "engine/scene/Runtime.h"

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
    if (!options.Headless) {
        std::cerr << "quorvel: this build has no game window yet; running headless (Ctrl+C stops)\n";
        options.Headless = true;
    }

    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    if (options.Seed) Engine::Core::Random::InitState(*options.Seed);

    const std::filesystem::path dataFolder =
        options.DataDir ? std::filesystem::path(*options.DataDir) : Engine::Prefs::DefaultDataFolder();
    Engine::Prefs::SqlitePrefs prefs(dataFolder);

    int exitCode = 0;
    {
        Engine::Scene::Runtime runtime;
        const RunSummary summary = RunFrames(runtime, options, 60, stopRequested);
        if (options.Report && !WriteFile(*options.Report, ReportJson(summary))) {
            std::cerr << "quorvel: --report: cannot write \"" << *options.Report << "\"\n";
            exitCode = 1;
        }
    }
    prefs.Flush();
    return exitCode;
}
