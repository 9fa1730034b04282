// A frame of the whole game, headless, on a large generated level (bench/support/GeneratedLevel.h):
// the game's real content with level_01 replaced by a square grid of garbage tiles holding N
// floating pieces (30 a tile, as on the first level, so the grid grows with N: 7 x 7 tiles at 1k,
// 12 x 12 at 4k, 24 x 24 at 16k), and the player standing on the base building's tile selling
// without end. Every frame throws blocks from the pile into the plant and sends coins to the money
// counter: with the level's tuning (a block flight of 0.84 s, one coin flight a frame, a slower
// coin) about 150 blocks and 100 coins are in the air at once. The harness adds the three blocks a
// frame throws to the carried garbage between frames (outside the timing).
//
// BM_GameFrame/N: one runtime tick (1/60 s: input, UI, physics, every game system, tweens, the
// end-of-frame steps; no rendering) at N = 1k, 4k and 16k pieces. Counters: ms per frame, time per
// piece (flat when the cost grows linearly with the pieces), heap allocations per frame (all frames,
// and those outside the frames that write the saved round), and the average number of blocks and
// coins in flight.
//
// BM_LargeLevelFrame: the same tick on the level of a full game in play: about 4,000 floating
// pieces (see LargeLevelGenerated below), a bought storage beside the base, 20 bots working
// (walking to pieces, vacuuming them, unloading into the storage), three of them each carrying a
// full pile of 150 blocks while they walk, and the player selling at the plant as above. Between frames
// (outside the timing) the harness tops the three carriers' piles back up to 150 whenever they are not on
// their way to the storage or unloading, and empties the storage so the bots always find room. Counters: heap
// allocations per frame (all, outside the save frames, and per save), blocks in flight (out of the pool and
// on no pile), blocks carried by the three, coins in flight, bots, floating pieces (averages over the
// frames).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "apps/quorvel/Game.h"
#include "bench/support/GeneratedLevel.h"
#include "engine/ecs/World.h"
#include "src/game/general/Components.h"
#include "src/game/general/CurrentGameData.h"
#include "src/game/pools/GarbageBlocksPool.h"
#include "tests/support/AllocationCounter.h"

namespace {

namespace General = Modules::Quorvel::General;
using Quorvel::Bench::ConfigEdit;
using Quorvel::Bench::GameOnGeneratedLevel;

constexpr int TopUp = 3; // blocks added to the carried garbage before every frame

// The selling tuning: three blocks a frame with a flight of 0.84 s (about 150 in the air), one coin
// flight a frame of about 1.7 s (about 100 in the air).
const std::vector<ConfigEdit> SellingTuning = {
    {"configs/game.json", "GarbageFlyTime", "0.84"},
    {"configs/game.json", "MoneyForCoin", "1"},
    {"configs/game.json", "CoinSpeed", "18"},
};

struct GameOnLevel : GameOnGeneratedLevel {
    explicit GameOnLevel(int pieces) : GameOnGeneratedLevel("game", {.Pieces = pieces}, SellingTuning) {}
    GameOnLevel(const std::string& name, const Quorvel::Bench::LevelLayout& layout,
                const std::vector<ConfigEdit>& edits)
        : GameOnGeneratedLevel(name, layout, edits) {}

    // Between frames: as many blocks as a frame throws come back, so the selling never stops and
    // the flights in the air stay at three a frame times the flight's frames.
    void KeepSelling() { Data->SetGarbage(Data->Garbage() + TopUp); }
    int CoinsFlying() const {
        return World->GetFilter<Engine::Ecs::Inc<General::CoinMovingToCounter>>().Count();
    }
    int Pieces() const { return World->GetFilter<Engine::Ecs::Inc<General::Garbage>>().Count(); }
};

// Heap allocations of the timed ticks, apart for the frames that wrote the saved round (every 3 s
// while it changes): Tick runs one counted frame, Report writes the allocs_* counters.
class AllocationTally {
public:
    template <class Level> void Tick(Level& level) {
        const std::int64_t writes = level.GetGame().Rounds().Writes();
        const long before = Quorvel::Testing::AllocationCount();
        level.Tick();
        const long made = Quorvel::Testing::AllocationCount() - before;
        _allocations += made;
        if (level.GetGame().Rounds().Writes() != writes) {
            _saveAllocations += made;
            ++_saves;
        }
    }
    void Report(benchmark::State& state, double frames) const {
        state.counters["allocs_per_frame"] = static_cast<double>(_allocations) / frames;
        state.counters["allocs_per_frame_without_saves"] =
            static_cast<double>(_allocations - _saveAllocations) /
            std::max<double>(frames - static_cast<double>(_saves), 1.0);
        state.counters["allocs_per_save"] =
            _saves > 0 ? static_cast<double>(_saveAllocations) / static_cast<double>(_saves) : 0.0;
    }

private:
    long _allocations = 0;
    long _saveAllocations = 0;
    std::int64_t _saves = 0;
};

void RunGameFrames(benchmark::State& state, int pieces) {
    GameOnLevel level(pieces);
    if (!level.Error().empty()) {
        state.SkipWithError(level.Error().c_str());
        return;
    }
    // Warm up past the first waves of selling: pools, filters and queues at their working sizes.
    for (int i = 0; i < 600; ++i) {
        level.KeepSelling();
        level.Tick();
    }
    AllocationTally tally;
    double blocks = 0;
    double coins = 0;
    for (auto _ : state) {
        state.PauseTiming();
        level.KeepSelling();
        state.ResumeTiming();
        tally.Tick(level);
        state.PauseTiming();
        blocks += level.BlocksOut();
        coins += level.CoinsFlying();
        state.ResumeTiming();
    }
    const double frames = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["pieces"] = level.Pieces();
    tally.Report(state, frames);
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
// ---- A full game in play ----

// The bots vacuum about 100 pieces a second from a level this full, and nothing puts pieces back: the
// level starts with more (17 x 17 tiles), the timed frames begin once the bots have brought it
// down to LargeLevelStartPieces and are LargeLevelFrames long, so that the pieces average about
// 4,000 over them (the counter "pieces" tells).
constexpr int LargeLevelGenerated = 8000;
constexpr int LargeLevelStartPieces = 5000;
constexpr int LargeLevelFrames = 600;
constexpr int LargeLevelBots = 20;
constexpr int Carriers = 3;
constexpr int CarriedPile = 150;

struct FullGameOnLevel : GameOnLevel {
    Engine::Ecs::Entity Storage;
    std::vector<Engine::Ecs::Entity> CarrierBots;

    static std::vector<ConfigEdit> Tuning() {
        std::vector<ConfigEdit> edits = SellingTuning;
        edits.push_back({"configs/bot_pile.json", "MaxGarbage", std::to_string(CarriedPile)});
        return edits;
    }
    FullGameOnLevel() : GameOnLevel("game-full", {.Pieces = LargeLevelGenerated, .Storage = true}, Tuning()) {
        if (!Error().empty()) return;
        Storage = FindStorage();
        if (!Error().empty()) return;
        for (int i = 0; i < LargeLevelBots; ++i) { // one bot a frame per storage
            Storage.Get<General::SpawnBotSignal>();
            Tick();
        }
        auto& bots = World->GetFilter<Engine::Ecs::Inc<General::Bot, General::GarbagePile>>();
        for (int i = 0; i < bots.Count() && static_cast<int>(CarrierBots.size()) < Carriers; ++i)
            CarrierBots.push_back(bots.GetEntity(i));
        if (static_cast<int>(CarrierBots.size()) < Carriers) SetError("fewer bots than carriers");
    }

    // A carrier that is not unloading (or on its way to) gets its pile back to CarriedPile.
    void KeepCarrying() {
        for (const Engine::Ecs::Entity bot : CarrierBots) {
            if (!bot.IsAlive() || bot.Has<General::GoesToStorage>() || bot.Has<General::TransferResource>())
                continue;
            int blocks = static_cast<int>(bot.Get<General::GarbagePile>().Blocks.size());
            if (bot.Has<General::IncomingBlocks>()) blocks += bot.Get<General::IncomingBlocks>().Value;
            if (bot.Has<General::AddGarbageToPileSignal>())
                blocks += bot.Get<General::AddGarbageToPileSignal>().Value;
            if (blocks < CarriedPile)
                bot.Get<General::AddGarbageToPileSignal>().Value += CarriedPile - blocks;
        }
    }
    // What the player would do: take the storage's blocks (back to the pool), so bots always find room.
    void EmptyStorage() {
        auto& pile = Storage.Get<General::GarbagePile>();
        for (auto& block : pile.Blocks)
            if (auto* visuals = block.Get()) Blocks->ReturnToPool(*visuals);
        pile.Blocks.clear();
        pile.Reset();
    }
    int Carried() const {
        int blocks = 0;
        for (const Engine::Ecs::Entity bot : CarrierBots)
            if (bot.IsAlive() && bot.Has<General::GarbagePile>())
                blocks += static_cast<int>(bot.Get<General::GarbagePile>().Blocks.size());
        return blocks;
    }
    int OnPiles() const {
        auto& piles = World->GetFilter<Engine::Ecs::Inc<General::GarbagePile>>();
        int blocks = 0;
        for (int i : piles)
            blocks += static_cast<int>(piles.Get<General::GarbagePile>(i).Blocks.size());
        return blocks;
    }
    void BetweenFrames() {
        KeepSelling();
        KeepCarrying();
        EmptyStorage();
    }
};

void BM_LargeLevelFrame(benchmark::State& state) {
    FullGameOnLevel level;
    if (!level.Error().empty()) {
        state.SkipWithError(level.Error().c_str());
        return;
    }
    // At least ten seconds (every bot on its way, the piles full, pools, filters and queues at
    // working size), and until the bots have brought the pieces down to LargeLevelStartPieces: the
    // timed frames then average about 4,000 pieces.
    for (int i = 0; i < 6000 && (i < 600 || level.Pieces() > LargeLevelStartPieces); ++i) {
        level.BetweenFrames();
        level.Tick();
    }
    AllocationTally tally;
    double inFlight = 0, carried = 0, coins = 0, pieces = 0;
    for (auto _ : state) {
        state.PauseTiming();
        level.BetweenFrames();
        state.ResumeTiming();
        tally.Tick(level);
        state.PauseTiming();
        inFlight += level.BlocksOut() - level.OnPiles();
        carried += level.Carried();
        coins += level.CoinsFlying();
        pieces += level.Pieces();
        state.ResumeTiming();
    }
    const double frames = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    tally.Report(state, frames);
    state.counters["blocks_in_flight"] = inFlight / frames;
    state.counters["blocks_carried"] = carried / frames;
    state.counters["coins_in_flight"] = coins / frames;
    state.counters["bots"] = level.World->GetFilter<Engine::Ecs::Inc<General::Bot>>().Count();
    state.counters["pieces"] = pieces / frames;
}
BENCHMARK(BM_LargeLevelFrame)->Unit(benchmark::kMillisecond)->Iterations(LargeLevelFrames);

BENCHMARK(COMPARE_game_frame_scaling_ours)->Unit(benchmark::kMillisecond);
BENCHMARK(COMPARE_game_frame_scaling_base)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameFrame)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
