/*
 * Runs the game one frame at a time until a limit, a quit or a stop ends the loop, then gathers
 * the end state into a RunSummary and can write that summary as JSON. Each frame goes through the
 * same order: settings, pacing, choice of the frame time, screenshot request, Tick, preference
 * flush, Present, audio. The small functions before RunFrames test the limit and read single
 * values from the process, the runtime and the ECS world. ReportJson works from the summary alone.
 */
#include "apps/quorvel/GameLoop.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#ifdef __linux__
#include <unistd.h>
#endif

#include <nlohmann/json.hpp>

#include "apps/quorvel/Game.h"
#include "apps/quorvel/LevelReport.h"
#include "apps/quorvel/Presentation.h"
#include "apps/quorvel/ProcessClock.h"
#include "apps/quorvel/Replay.h"
#include "engine/scene/Runtime.h"
#include "src/container/MonoContainer.h"
#include "src/currency/WalletsFacade.h"
#include "src/game/general/Components.h"
#include "src/game/joystick/JoystickData.h"
#include "src/game/save/SavedRound.h"
#include "src/root_ecs/EcsStartup.h"
#include "src/view_hub/SceneView.h"
#include "src/ui_core/ScreensReport.h"

namespace Quorvel::App {
namespace {

using Clock = std::chrono::steady_clock;

// Whether a run that has made `frames` frames and `seconds` of game time is over.
bool LimitReached(const Options& options, std::int64_t frames, double seconds) {
    // Both limits are optional and the first one reached ends the run. A frame limit of 0 is met
    // before the first frame, since 0 >= 0.
    if (options.Frames && frames >= *options.Frames) return true;
    // Time built up from steps can fall just short of a round value: ten steps of 0.1 sum to
    // 0.9999999999999999. Without the slack of 1e-9 a limit of 1.0 would then cost an eleventh
    // frame.
    if (options.Seconds && seconds >= *options.Seconds - 1e-9) return true;
    return false;
}

// The player and the joystick as the game's world holds them.
void ReadGameState(Engine::Ecs::World& world, RunSummary& summary) {
    using Engine::Ecs::Inc;
    auto& players = world.GetFilter<Inc<Modules::Quorvel::General::PlayerComponent, Modules::ViewHub::SceneView>>();
    // With several matching entities only the first one in the filter is reported.
    if (!players.IsEmpty()) {
        // With no transform PlayerState stays absent, so the report shows null and not a false
        // position at the origin.
        if (const auto* root = players.Get<Modules::ViewHub::SceneView>(0).Transform.Get()) {
            const auto position = root->Position();
            summary.PlayerState = PlayerReport{
                {position.x, position.y, position.z},
                players.GetEntity(0).Has<Modules::Quorvel::General::GroundedTag>()};
        }
    }
    auto& joysticks = world.GetFilter<Inc<Modules::Quorvel::Joystick::JoystickData>>();
    if (!joysticks.IsEmpty()) {
        const auto input = joysticks.Get<Modules::Quorvel::Joystick::JoystickData>(0).Input;
        summary.JoystickInput = std::array<float, 2>{input.x, input.y};
    }
}

// Takes the second number of statm, a count of pages, and scales it to kilobytes: with pages of
// 4096 bytes, 2500 resident pages give 2500 * 4 = 10000. A file that cannot be opened or parsed
// gives 0.
std::int64_t ResidentKb() {
#ifdef __linux__
    // statm: total and resident pages.
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) return 0;
    long long total = 0;
    long long resident = 0;
    // The outcome is kept in a variable so that the file is closed whether or not both numbers
    // were read.
    const bool read = std::fscanf(statm, "%lld %lld", &total, &resident) == 2;
    std::fclose(statm);
    return read ? resident * (::sysconf(_SC_PAGESIZE) / 1024) : 0;
#else
    return 0;
#endif
}

// Entities stays 0 when there is no EcsStartup object or it has no world; the other values do not
// depend on it.
ResourceSample Sample(Engine::Scene::Runtime& runtime) {
    ResourceSample sample;
    sample.GameSeconds = runtime.GetClock().TimeAsDouble();
    sample.ResidentKb = ResidentKb();
    sample.SceneObjects = runtime.ObjectCount();
    if (auto* root = runtime.FindObjectOfType<Modules::RootEcs::EcsStartup>())
        if (auto* world = root->GetWorld()) sample.Entities = static_cast<std::size_t>(world->AliveCount());
    return sample;
}

} // namespace

// The limit is tested before each frame, so a run whose limit is already met makes no frame and
// still fills the summary from the state as it stands. A stop or quit request takes effect between
// frames, not inside a Tick.
RunSummary RunFrames(Game& game, Presentation& presentation, const Options& options,
                     const volatile bool& stopRequested) {
    Engine::Scene::Runtime& runtime = game.GetRuntime();
    Engine::Platform::IPlatform& platform = presentation.Platform();
    RunSummary summary;
    bool screenshotRequested = false;
    // Offscreen, nobody sees a frame but the screenshot's: draw that one only.
    if (options.Screenshot && presentation.Scene() &&
        platform.Backend() == Engine::Platform::PlatformBackend::Offscreen)
        presentation.Scene()->SetDrawOnlyScreenshots(true);
    // The first sample is due after one whole interval of game time, not at the start.
    double nextSample = options.SampleEvery ? *options.SampleEvery : 0.0;
    while (!stopRequested && !platform.QuitRequested() && !LimitReached(options, summary.Frames, runtime.GetClock().TimeAsDouble())) {
        if (platform.Paused()) {
            // Without focus or in the background the game is silent; it resumes where it was.
            if (auto* audio = game.Audio()) audio->SetFocused(false);
            platform.WaitWhilePaused();
            // Back to the loop condition without counting a frame, so a quit or stop that came
            // during the pause ends the run before another Tick.
            continue;
        }
        if (auto* audio = game.Audio()) audio->SetFocused(true);
        // A fixed frame time is a simulation: it never waits, whatever the settings ask.
        if (!options.FixedDt) presentation.ApplySettings();
        // Called in every mode, though its value is only the last choice for dt below.
        const double paced = platform.NextFrame();
        const auto frame = static_cast<std::size_t>(summary.Frames);
        // FixedDt wins over the given frame times, and those win over the platform's. With three
        // given times, frames 0 to 2 use them and frame 3 goes on with the paced time.
        const double dt = options.FixedDt                     ? *options.FixedDt
                          : frame < options.FrameTimes.size() ? options.FrameTimes[frame]
                                                              : paced;
        // The time really used is kept, whether given or paced, so the list has one entry a frame
        // and its index is the frame number.
        if (options.Record && !options.FixedDt) summary.FrameTimes.push_back(dt);
        // The last frame of a limited run is the one the screenshot shows.
        if (options.Screenshot && presentation.Scene() && !screenshotRequested &&
            LimitReached(options, summary.Frames + 1, runtime.GetClock().TimeAsDouble() + dt)) {
            // The test looks one frame ahead because the request must be in place before that
            // frame is drawn: with a limit of 100 frames it passes when Frames is 99.
            presentation.Scene()->RequestScreenshot(*options.Screenshot);
            screenshotRequested = true;
        }
        // Only the Tick is timed; the pacing wait before it and Present after it do not count.
        const auto start = Clock::now();
        runtime.Tick(dt);
        summary.FrameMs.Add(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        // A flush that found the store locked by another process is retried here, a frame later,
        // never waited for.
        if (game.Prefs().HasPending()) game.Prefs().Flush();
        platform.Present();
        if (!summary.FirstFrameMs) summary.FirstFrameMs = MillisecondsSinceProcessStart();
        // After the frame is shown: the sounds' samples are made here, one a frame.
        if (auto* audio = game.Audio()) audio->Update(dt);
        ++summary.Frames;
        // At most one sample is taken a frame, and the due time moves on by one interval, not to
        // the current time, so it does not drift. With an interval of 1, a first frame ending at
        // 3.5 takes the sample due at 1, and the next two frames take those due at 2 and 3.
        if (options.SampleEvery && runtime.GetClock().TimeAsDouble() >= nextSample - 1e-9) {
            summary.Samples.push_back(Sample(runtime));
            nextSample += *options.SampleEvery;
        }
    }
    if (options.Screenshot) {
        // A quit or stop can end the run before the frame ahead was known to be the last; that
        // case is told apart from missing graphics and from an error of the renderer itself.
        if (!presentation.Scene()) summary.ScreenshotError = "no graphics to take a screenshot with";
        else if (!screenshotRequested) summary.ScreenshotError = "the run ended before its last frame was drawn";
        else summary.ScreenshotError = presentation.Scene()->LastScreenshotError();
    }
    summary.GameSeconds = runtime.GetClock().TimeAsDouble();
    if (auto* audio = game.Audio()) {
        // Set even when no sound was started, so an empty map means silence and an absent one
        // means no audio.
        summary.AudioStarted.emplace(audio->Started().begin(), audio->Started().end());
        summary.AudioPeak = audio->Peak();
    }
    summary.ActiveScene = game.ActiveSceneName();
    // Without a world these fields keep their defaults, which ReportJson writes as 0, null or an
    // empty list.
    if (auto* root = runtime.FindObjectOfType<Modules::RootEcs::EcsStartup>())
        if (auto* world = root->GetWorld()) {
            summary.Entities = world->AliveCount();
            ReadGameState(*world, summary);
            summary.Economy = ReadEconomy(runtime, *world);
            summary.ScreensJson = Modules::UICore::ScreensJson(Modules::UICore::CollectScreens(*world));
            summary.LevelJson = LevelJson(ReadLevel(runtime, *world));
        }
    summary.StateHash = StateHash(runtime);
    // The values are matched to SaveReport's fields by position, so the order here must follow the
    // struct.
    summary.Save = {Modules::Quorvel::Save::SavedRound::Version, game.Rounds().Writes(),
                    game.Rounds().LastWriteFrame()};
    // Filled through the reference argument and used only when the call succeeds. The amounts
    // carry no names, so their order is all that tells the wallets apart.
    Modules::Currency::WalletsFacade* wallets = nullptr;
    if (auto* app = Modules::Container::AppContainer::Instance(); app && app->SafeGetComponent(wallets))
        for (const auto& wallet : wallets->Wallets()) summary.Wallets.push_back(wallet.Amount());
    return summary;
}

// An ordered_json keeps keys in the order they are added, so the statements below set the layout
// of the text. Absent parts are written as null or an empty array, so the set of top-level keys is
// the same in every report.
std::string ReportJson(const RunSummary& summary) {
    nlohmann::ordered_json report;
    report["frames"] = summary.Frames;
    report["gameSeconds"] = summary.GameSeconds;
    report["activeScene"] = summary.ActiveScene;
    report["entities"] = summary.Entities;
    report["frameMs"] = {{"median", summary.FrameMs.Median()},
                         {"p99", summary.FrameMs.Percentile(0.99)},
                         {"max", summary.FrameMs.Max()}};
    if (summary.FirstFrameMs) report["firstFrameMs"] = *summary.FirstFrameMs;
    else report["firstFrameMs"] = nullptr;
    report["wallets"] = summary.Wallets;
    // The field already holds JSON text; parsing it nests it as an array and not as a quoted
    // string. Empty or malformed text would throw here.
    report["screens"] = nlohmann::ordered_json::parse(summary.ScreensJson);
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
    if (summary.Economy) {
        const EconomyReport& e = *summary.Economy;
        report["economy"] = {{"money", e.Money},
                             {"garbage", e.Garbage},
                             {"piecesSpawned", e.PiecesSpawned},
                             {"piecesOnWater", e.PiecesOnWater},
                             {"piecesCollected", e.PiecesCollected},
                             {"blocksSold", e.BlocksSold},
                             {"moneyInFlight", e.MoneyInFlight},
                             {"moneyEarned", e.MoneyEarned},
                             {"moneySpent", e.MoneySpent},
                             {"tiles", {{"garbage", e.Tiles.Garbage},
                                        {"forSale", e.Tiles.ForSale},
                                        {"ground", e.Tiles.Ground},
                                        {"locked", e.Tiles.Locked}}},
                             {"botBlocksMade", e.BotBlocksMade},
                             {"blocksFromStorage", e.BlocksFromStorage}};
        // Made an array explicitly: a default json value is null and would be written as such when
        // there are no storages.
        nlohmann::ordered_json storages = nlohmann::ordered_json::array();
        for (const StorageReport& s : e.Storages)
            storages.push_back({{"level", s.Level}, {"blocks", s.Blocks}, {"capacity", s.Capacity},
                                {"incoming", s.Incoming}});
        report["storage"] = std::move(storages);
        nlohmann::ordered_json bots = nlohmann::ordered_json::array();
        for (const BotReport& b : e.Bots)
            bots.push_back({{"position", b.Position}, {"state", b.State}, {"blocks", b.Blocks}});
        report["bots"] = std::move(bots);
    } else {
        report["economy"] = nullptr;
        report["storage"] = nlohmann::ordered_json::array();
        report["bots"] = nlohmann::ordered_json::array();
    }
    // Both branches of the conditional are wrapped in the json type because a number and nullptr
    // have no common type.
    report["save"] = {{"version", summary.Save.Version},
                      {"writes", summary.Save.Writes},
                      {"lastWriteFrame", summary.Save.LastWriteFrame ? nlohmann::ordered_json(*summary.Save.LastWriteFrame)
                                                                     : nlohmann::ordered_json(nullptr)}};
    report["level"] = nlohmann::ordered_json::parse(summary.LevelJson);
    if (summary.AudioStarted) {
        report["audio"] = {{"started", *summary.AudioStarted}, {"peak", summary.AudioPeak}};
    } else {
        report["audio"] = nullptr;
    }
    // Room for 16 digits and the terminating zero. A hash of 255 becomes 00000000000000ff; it is
    // written as text because many JSON readers hold numbers as doubles, which are exact only up
    // to 2^53.
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(summary.StateHash));
    report["stateHash"] = hash;
    nlohmann::ordered_json samples = nlohmann::ordered_json::array();
    for (const ResourceSample& sample : summary.Samples)
        samples.push_back({{"gameSeconds", sample.GameSeconds},
                           {"residentKb", sample.ResidentKb},
                           {"entities", sample.Entities},
                           {"sceneObjects", sample.SceneObjects}});
    report["samples"] = std::move(samples);
    return report.dump(2) + "\n";
}

} // namespace Quorvel::App
