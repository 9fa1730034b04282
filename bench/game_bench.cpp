// A frame of the whole game, headless, on a large generated level: the game's real content with
// level_01 replaced by a square grid of garbage tiles holding N floating pieces (30 a tile, as on
// the first level, so the grid grows with N: 7 x 7 tiles at 1k, 12 x 12 at 4k, 24 x 24 at 16k), and the
// player standing on the base building's tile selling without end. Every frame throws blocks from the pile
// into the plant and sends coins to the money counter: with the level's tuning (a block flight of 0.84 s, one
// coin flight a frame, a slower coin) about 150 blocks and 100 coins are in the air at once. The harness adds
// the three blocks a frame throws to the carried garbage between frames (outside the timing).
//
// BM_GameFrame/N: one runtime tick (1/60 s: input, UI, physics, every game system, tweens, the
// end-of-frame steps; no rendering) at N = 1k, 4k and 16k pieces. Counters: ms per frame, time per
// piece (flat when the cost grows linearly with the pieces), heap allocations per frame (all frames,
// and those outside the frames that write the saved round), and the average number of blocks and
// coins in flight.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "apps/quorvel/Game.h"
#include "engine/core/Random.h"
#include "engine/ecs/World.h"
#include "engine/platform/IPlatform.h"
#include "engine/scene/Runtime.h"
#include "src/game/general/Components.h"
#include "src/game/general/CurrentGameData.h"
#include "src/game/pools/CoinsPool.h"
#include "src/game/pools/GarbageBlocksPool.h"
#include "src/root_ecs/EcsStartup.h"
#include "tests/support/AllocationCounter.h"

namespace {

namespace fs = std::filesystem;
using Modules::Quorvel::General::CurrentGameData;

constexpr double FrameTime = 1.0 / 60.0;
constexpr int PiecesPerTile = 30; // as on the first level: the level grows with the pieces
constexpr int TopUp = 3;          // blocks added to the carried garbage before every frame

void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::trunc) << text;
}

// The base at (0, 0, -4), where the play scene puts the player, ground around it, garbage tiles
// everywhere else sharing `pieces` between them.
std::string GeneratedLevel(int pieces) {
    // Tiles of 4 units on a square grid: the base and its ring of ground in the middle, garbage
    // tiles around at the same density whatever the size.
    const int gridSide = static_cast<int>(std::ceil(std::sqrt(pieces / PiecesPerTile + 9.0)));
    std::string objects =
        R"({"id": "root", "name": "GeneratedLevel"},)"
        R"({"id": "base", "parent": "root", "prefab": "prefabs/buildings/base_building.json",)"
        R"( "position": [0, 0, -4]})";
    int garbageTiles = 0;
    for (int i = -gridSide / 2; i < gridSide / 2; ++i)
        for (int j = -gridSide / 2; j < gridSide / 2; ++j)
            if (std::abs(i) > 1 || std::abs(j) > 1) ++garbageTiles;
    int placed = 0;
    int tile = 0;
    for (int i = -gridSide / 2; i < gridSide / 2; ++i)
        for (int j = -gridSide / 2; j < gridSide / 2; ++j) {
            if (i == 0 && j == 0) continue;
            const bool ring = std::abs(i) <= 1 && std::abs(j) <= 1;
            int amount = 0;
            if (!ring) {
                ++tile;
                amount = pieces * tile / garbageTiles - placed;
                placed += amount;
            }
            objects += ",{\"id\": \"t" + std::to_string(i + 50) + "_" + std::to_string(j + 50) +
                       "\", \"parent\": \"root\", \"prefab\": \"prefabs/tiles/tile.json\", \"position\": [" +
                       std::to_string(4 * i) + ", 0, " + std::to_string(4 * j - 4) +
                       "], \"overrides\": [{\"target\": \"view\", \"InitialState\": \"" +
                       (ring ? "Ground" : "Garbage") +
                       "\", \"InitialCost\": 0, \"GarbageAmount\": " + std::to_string(amount) + "}]}";
        }
    return "{\"type\": \"Prefab\", \"objects\": [" + objects + "]}";
}

// The game's content in a scratch folder, with the generated level and the selling tuning.
fs::path MakeContent(int pieces) {
    const fs::path root = fs::temp_directory_path() /
                          ("quorvel-bench-game-" + std::to_string(::getpid()) + "-" + std::to_string(pieces));
    fs::remove_all(root);
    fs::create_directories(root);
    fs::copy(QUORVEL_SOURCE_ASSETS, root / "assets", fs::copy_options::recursive);
    Write(root / "assets/levels/level_01.json", GeneratedLevel(pieces));
    std::ifstream in(root / "assets/configs/game.json");
    std::string game((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto set = [&game](const std::string& field, const std::string& value) {
        const auto at = game.find("\"" + field + "\"");
        if (at == std::string::npos) return;
        const auto colon = game.find(':', at);
        const auto end = game.find_first_of(",\n}", colon);
        game.replace(colon + 1, end - colon - 1, " " + value);
    };
    set("GarbageFlyTime", "0.84"); // three blocks a frame: about 150 in the air
    set("MoneyForCoin", "1");      // one coin flight a frame
    set("CoinSpeed", "18");        // and each about 1.7 s long: about 100 in the air
    Write(root / "assets/configs/game.json", game);
    return root;
}

struct GameOnLevel {
    fs::path Root;
    std::unique_ptr<Quorvel::App::Game> Game;
    std::unique_ptr<Engine::Platform::IPlatform> Platform;
    Engine::Ecs::World* World = nullptr;
    CurrentGameData* Data = nullptr;
    Modules::Quorvel::Pools::GarbageBlocksPool* Blocks = nullptr;
    std::string Error;

    explicit GameOnLevel(int pieces) : Root(MakeContent(pieces)) {
        Engine::Core::Random::InitState(1);
        Game = std::make_unique<Quorvel::App::Game>(Root / "assets", Root / "data", nullptr);
        auto created = Engine::Platform::CreatePlatform(
            {.Backend = Engine::Platform::PlatformBackend::Headless, .TargetFrameRate = 0});
        Platform = std::move(created.Platform);
        if (!Platform) {
            Error = created.Error;
            return;
        }
        Game->AttachPlatform(*Platform);
        if (!Game->Start(Error)) return;
        auto& runtime = Game->GetRuntime();
        for (int i = 0; i < 120 && Data == nullptr; ++i) { // the start scene opens the play scene
            Tick();
            Data = runtime.Services().Get<CurrentGameData>();
        }
        auto* root = runtime.FindObjectOfType<Modules::RootEcs::EcsStartup>();
        World = root != nullptr ? root->GetWorld() : nullptr;
        Blocks = runtime.FindObjectOfType<Modules::Quorvel::Pools::GarbageBlocksPool>();
        if (Data == nullptr || World == nullptr) Error = "the play scene did not start";
    }
    ~GameOnLevel() {
        Game.reset();
        Platform.reset();
        fs::remove_all(Root);
    }

    // The platform's input is polled by the game at frame step 2.
    void Tick() { Game->GetRuntime().Tick(FrameTime); }
    // Between frames: as many blocks as a frame throws come back, so the selling never stops and
    // the flights in the air stay at three a frame times the flight's frames.
    void KeepSelling() { Data->SetGarbage(Data->Garbage() + TopUp); }
    int BlocksOut() const { return Blocks != nullptr ? Blocks->CreatedCount() - Blocks->FreeCount() : 0; }
    int CoinsFlying() const {
        return World->GetFilter<Engine::Ecs::Inc<Modules::Quorvel::General::CoinMovingToCounter>>().Count();
    }
    int Pieces() const {
        return World->GetFilter<Engine::Ecs::Inc<Modules::Quorvel::General::Garbage>>().Count();
    }
};

void RunGameFrames(benchmark::State& state, int pieces) {
    GameOnLevel level(pieces);
    if (!level.Error.empty()) {
        state.SkipWithError(level.Error.c_str());
        return;
    }
    // Warm up past the first waves of selling: pools, filters and queues at their working sizes.
    for (int i = 0; i < 600; ++i) {
        level.KeepSelling();
        level.Tick();
    }
    long allocations = 0;
    long saveAllocations = 0; // in frames that wrote the saved round (every 3 s while it changes)
    std::int64_t saves = 0;
    double blocks = 0;
    double coins = 0;
    for (auto _ : state) {
        state.PauseTiming();
        level.KeepSelling();
        state.ResumeTiming();
        const std::int64_t writes = level.Game->Rounds().Writes();
        const long before = Quorvel::Testing::AllocationCount();
        level.Tick();
        const long made = Quorvel::Testing::AllocationCount() - before;
        allocations += made;
        if (level.Game->Rounds().Writes() != writes) {
            saveAllocations += made;
            ++saves;
        }
        state.PauseTiming();
        blocks += level.BlocksOut();
        coins += level.CoinsFlying();
        state.ResumeTiming();
    }
    const double frames = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["pieces"] = level.Pieces();
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    state.counters["allocs_per_frame_without_saves"] =
        static_cast<double>(allocations - saveAllocations) /
        std::max<double>(frames - static_cast<double>(saves), 1.0);
    state.counters["allocs_per_save"] =
        saves > 0 ? static_cast<double>(saveAllocations) / static_cast<double>(saves) : 0.0;
    state.counters["blocks_in_flight"] = blocks / frames;
    state.counters["coins_in_flight"] = coins / frames;
    // Seconds of frame per piece, shown with an SI prefix (n, u).
    state.counters["time_per_piece"] = benchmark::Counter(
        static_cast<double>(pieces) * frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// Items are pieces per frame, so the figure is the time per piece.
void BM_GameFrame(benchmark::State& state) {
    RunGameFrames(state, static_cast<int>(state.range(0)));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// COMPARE game_frame_scaling: the time per piece at 16k pieces against the time per piece at 1k
// (flat: a ratio near 1).
void COMPARE_game_frame_scaling_ours(benchmark::State& state) {
    RunGameFrames(state, 16000);
    state.SetItemsProcessed(state.iterations() * 16000);
}
void COMPARE_game_frame_scaling_base(benchmark::State& state) {
    RunGameFrames(state, 1000);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(COMPARE_game_frame_scaling_ours)->Unit(benchmark::kMillisecond);
BENCHMARK(COMPARE_game_frame_scaling_base)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameFrame)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
