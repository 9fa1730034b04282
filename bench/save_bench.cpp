// What saving the round costs the frame it happens in, on the shipped first level played by the
// automatic player: capturing the round from the world (tiles, pieces on the water, piles, bots),
// writing its text, and the store's write (one SQLite transaction in the preferences' file).
//
// BM_SaveRound/S: the whole save, at S seconds of autoplay (0: the level as it starts, every piece
// on the water; 120: tiles bought and bots at work). The budget is 1 ms. BM_CaptureRound/S,
// BM_RoundText/S and BM_StoreWrite/S are its parts. Counters: pieces on the water, tiles and bots
// captured, and the record's size in bytes. The store's file is synced and checkpointed (its
// Flush, as at a pause) every 1000 writes, outside the timing.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "apps/quorvel/Game.h"
#include "engine/core/Random.h"
#include "engine/platform/IPlatform.h"
#include "engine/scene/Runtime.h"
#include "src/game/autoplay/Autoplay.h"
#include "src/game/general/Components.h"
#include "src/game/general/CurrentGameData.h"
#include "src/game/save/RoundArchive.h"
#include "src/game/save/RoundState.h"
#include "src/game/save/SavedRound.h"
#include "src/root_ecs/EcsStartup.h"

namespace {

namespace fs = std::filesystem;
using Modules::Quorvel::General::CurrentGameData;
namespace Save = Modules::Quorvel::Save;

constexpr double FrameTime = 0.02;
constexpr int FlushEvery = 1000;

// The shipped game in a scratch data folder, played by the automatic player for `seconds`.
struct PlayedLevel {
    fs::path Data;
    std::unique_ptr<Engine::Platform::IPlatform> Platform;
    std::unique_ptr<Quorvel::App::Game> Game;
    std::unique_ptr<Modules::Quorvel::Autoplay::Autoplay> Player;
    Engine::Ecs::World* World = nullptr;
    CurrentGameData* Data_ = nullptr;
    std::string Error;

    explicit PlayedLevel(int seconds) {
        Engine::Core::Random::InitState(1);
        Data = fs::temp_directory_path() / ("quorvel-save-bench-" + std::to_string(::getpid()));
        fs::remove_all(Data);
        auto created = Engine::Platform::CreatePlatform(
            {.Backend = Engine::Platform::PlatformBackend::Headless, .TargetFrameRate = 0});
        Platform = std::move(created.Platform);
        if (!Platform) {
            Error = created.Error;
            return;
        }
        Game = std::make_unique<Quorvel::App::Game>(QUORVEL_SOURCE_ASSETS, Data, nullptr);
        Game->AttachPlatform(*Platform);
        if (!Game->Start(Error)) return;
        Player = std::make_unique<Modules::Quorvel::Autoplay::Autoplay>(Game->GetRuntime());
        Platform->SetInputSource(Player.get());
        auto& runtime = Game->GetRuntime();
        // Until the level is up: its tiles spawned and initialised (the saved round, none here, in).
        for (int i = 0; i < 900 && !LevelUp(); ++i)
            Tick();
        Data_ = runtime.Services().Get<CurrentGameData>();
        if (!LevelUp()) {
            Error = "the level never came up";
            return;
        }
        Tick();
        for (int i = 0; i < static_cast<int>(seconds / FrameTime); ++i)
            Tick();
        if (auto* root = runtime.FindObjectOfType<Modules::RootEcs::EcsStartup>()) World = root->GetWorld();
        if (World == nullptr) Error = "no world";
    }
    ~PlayedLevel() {
        if (Platform) Platform->SetInputSource(nullptr);
        Game.reset();
        Platform.reset();
        std::error_code ec;
        fs::remove_all(Data, ec);
    }
    void Tick() { Game->GetRuntime().Tick(FrameTime); }
    bool LevelUp() {
        auto& runtime = Game->GetRuntime();
        auto* root = runtime.FindObjectOfType<Modules::RootEcs::EcsStartup>();
        if (runtime.Services().Get<CurrentGameData>() == nullptr || root == nullptr ||
            root->GetWorld() == nullptr)
            return false;
        auto& world = *root->GetWorld();
        return !world.GetFilter<Engine::Ecs::Inc<Modules::Quorvel::General::Tile>>().IsEmpty() &&
               world.GetFilter<Engine::Ecs::Inc<Modules::Quorvel::General::InitTileSignal>>().IsEmpty();
    }
};

void Describe(benchmark::State& state, const Save::SavedRound& round) {
    state.counters["pieces"] = static_cast<double>(round.PiecesOnWater());
    state.counters["tiles"] = static_cast<double>(round.Tiles.size());
    state.counters["bots"] = static_cast<double>(round.Bots.size());
    state.counters["bytes"] = static_cast<double>(Save::ToText(round).size());
}

void BM_SaveRound(benchmark::State& state) {
    PlayedLevel level(static_cast<int>(state.range(0)));
    if (!level.Error.empty()) {
        state.SkipWithError(level.Error.c_str());
        return;
    }
    auto& archive = level.Game->Rounds();
    std::int64_t frame = 0;
    for (auto _ : state) {
        if (!archive.Write(Save::CaptureRound(*level.World, *level.Data_), archive.Generation(), ++frame)) {
            state.SkipWithError("the store refused the round");
            break;
        }
        if (frame % FlushEvery == 0) {
            state.PauseTiming();
            archive.Flush();
            state.ResumeTiming();
        }
    }
    Describe(state, Save::CaptureRound(*level.World, *level.Data_));
}
BENCHMARK(BM_SaveRound)->Arg(0)->Arg(120)->Unit(benchmark::kMicrosecond);

void BM_CaptureRound(benchmark::State& state) {
    PlayedLevel level(static_cast<int>(state.range(0)));
    if (!level.Error.empty()) {
        state.SkipWithError(level.Error.c_str());
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(Save::CaptureRound(*level.World, *level.Data_));
    Describe(state, Save::CaptureRound(*level.World, *level.Data_));
}
BENCHMARK(BM_CaptureRound)->Arg(0)->Arg(120)->Unit(benchmark::kMicrosecond);

void BM_RoundText(benchmark::State& state) {
    PlayedLevel level(static_cast<int>(state.range(0)));
    if (!level.Error.empty()) {
        state.SkipWithError(level.Error.c_str());
        return;
    }
    const Save::SavedRound round = Save::CaptureRound(*level.World, *level.Data_);
    for (auto _ : state)
        benchmark::DoNotOptimize(Save::ToText(round));
    Describe(state, round);
}
BENCHMARK(BM_RoundText)->Arg(0)->Arg(120)->Unit(benchmark::kMicrosecond);

void BM_StoreWrite(benchmark::State& state) {
    PlayedLevel level(static_cast<int>(state.range(0)));
    if (!level.Error.empty()) {
        state.SkipWithError(level.Error.c_str());
        return;
    }
    const Save::SavedRound round = Save::CaptureRound(*level.World, *level.Data_);
    const std::string text = Save::ToText(round);
    Engine::Prefs::SqliteRecordStore store(level.Data / "store-only");
    std::int64_t writes = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.Write("round", Save::SavedRound::Version, text));
        if (++writes % FlushEvery == 0) {
            state.PauseTiming();
            store.Flush();
            state.ResumeTiming();
        }
    }
    Describe(state, round);
}
BENCHMARK(BM_StoreWrite)->Arg(0)->Arg(120)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
