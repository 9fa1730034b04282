#include "apps/quorvel/GameLoop.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/scene/ApplicationSettings.h"
#include "engine/scene/Runtime.h"
#include "src/container/MonoContainer.h"
#include "src/currency/WalletsFacade.h"
#include "src/game/joystick/JoystickData.h"
#include "src/root_ecs/EcsStartup.h"

namespace Quorvel::App {
namespace {

using Clock = std::chrono::steady_clock;

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    // Nearest rank: the smallest value with at least p of the samples at or below it.
    const auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(values.size())));
    return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

bool LimitReached(const Engine::Scene::Runtime& runtime, const Options& options, std::int64_t frames) {
    if (options.Frames && frames >= *options.Frames) return true;
    if (options.Seconds && runtime.GetClock().TimeAsDouble() >= *options.Seconds - 1e-9) return true;
    return false;
}

// The player and the joystick as the game's world holds them.
void ReadGameState(Engine::Ecs::World& world, RunSummary& summary) {
    using Engine::Ecs::Inc;
    auto& joysticks = world.GetFilter<Inc<Modules::Quorvel::Joystick::JoystickData>>();
    if (!joysticks.IsEmpty()) {
        const auto input = joysticks.Get<Modules::Quorvel::Joystick::JoystickData>(0).Input;
        summary.JoystickInput = std::array<float, 2>{input.x, input.y};
    }
}

} // namespace

RunSummary RunFrames(Engine::Scene::Runtime& runtime, const Options& options, int targetFps,
                     const volatile bool& stopRequested) {
    RunSummary summary;
    auto previous = Clock::now();
    auto nextFrame = previous;
    while (!stopRequested && !LimitReached(runtime, options, summary.Frames)) {
        double dt = 0.0;
        if (options.FixedDt) {
            dt = *options.FixedDt;
        } else {
            // Real time, paced like a device: the application's target rate when vertical sync is
            // off, else a 60 Hz display.
            int fps = targetFps;
            if (const auto* settings = runtime.Services().Get<Engine::Scene::ApplicationSettings>();
                settings != nullptr && settings->VSyncCount == 0 && settings->TargetFrameRate > 0)
                fps = settings->TargetFrameRate;
            nextFrame += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / std::max(fps, 1)));
            std::this_thread::sleep_until(nextFrame);
            const auto now = Clock::now();
            dt = std::chrono::duration<double>(now - previous).count();
            previous = now;
            if (now - nextFrame > std::chrono::milliseconds(250)) nextFrame = now; // no catch-up burst
        }
        const auto start = Clock::now();
        runtime.Tick(dt);
        summary.FrameMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        ++summary.Frames;
    }
    summary.GameSeconds = runtime.GetClock().TimeAsDouble();
    if (auto* root = runtime.FindObjectOfType<Modules::RootEcs::EcsStartup>())
        if (auto* world = root->GetWorld()) {
            summary.Entities = world->AliveCount();
            ReadGameState(*world, summary);
        }
    Modules::Currency::WalletsFacade* wallets = nullptr;
    if (auto* app = Modules::Container::AppContainer::Instance(); app && app->SafeGetComponent(wallets))
        for (const auto& wallet : wallets->Wallets()) summary.Wallets.push_back(wallet.Amount());
    return summary;
}

std::string ReportJson(const RunSummary& summary) {
    nlohmann::ordered_json report;
    report["frames"] = summary.Frames;
    report["gameSeconds"] = summary.GameSeconds;
    report["activeScene"] = summary.ActiveScene;
    report["entities"] = summary.Entities;
    report["frameMs"] = {{"median", Median(summary.FrameMs)},
                         {"p99", Percentile(summary.FrameMs, 0.99)},
                         {"max", summary.FrameMs.empty() ? 0.0
                                                         : *std::max_element(summary.FrameMs.begin(),
                                                                             summary.FrameMs.end())}};
    report["wallets"] = summary.Wallets;
    if (summary.PlayerState) {
        const auto& player = *summary.PlayerState;
        report["player"] = {{"position", player.Position}, {"grounded", player.Grounded}};
    } else {
        report["player"] = nullptr;
    }
    if (summary.JoystickInput) {
        report["joystick"] = {{"input", *summary.JoystickInput}};
    } else {
        report["joystick"] = nullptr;
    }
    return report.dump(2) + "\n";
}

} // namespace Quorvel::App
