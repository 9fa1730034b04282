// Cost of the preference store as the game uses it: every change is written and flushed at once.
// The store lives in a fresh folder under the system temp folder (set TMPDIR to measure another
// disk); a flush is one WAL append with an fsync, so the figure is mostly the disk's sync time,
// hence wall-clock time (UseRealTime) rather than CPU time.

#include "engine/prefs/SqlitePrefs.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using Engine::Prefs::SqlitePrefs;

class BenchFolder {
public:
    BenchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quorvel-prefs-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            _path = pattern;
        }
    }
    ~BenchFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;
    [[nodiscard]] const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

// Same shape as a wallet update: one key, a new value, a durable commit.
void FlushOneKey(benchmark::State& state)
{
    BenchFolder folder;
    SqlitePrefs prefs(folder.Path());
    if (!prefs.IsPersistent()) {
        state.SkipWithError("no writable temp folder");
        return;
    }
    int value = 0;
    for (auto _ : state) {
        prefs.SetInt("c_wallet_0", ++value);
        if (!prefs.Flush()) {
            state.SkipWithError("flush failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
void prefs_flush(benchmark::State& state)
{
    FlushOneKey(state);
}
BENCHMARK(prefs_flush)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

void COMPARE_prefs_flush_ours(benchmark::State& state)
{
    FlushOneKey(state);
}
BENCHMARK(COMPARE_prefs_flush_ours)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The straightforward way for reference: SQLite's default rollback journal, same sync level, the
// statement prepared for every write and committed on its own.
void COMPARE_prefs_flush_base(benchmark::State& state)
{
    BenchFolder folder;
    sqlite3* db = nullptr;
    std::string path = (folder.Path() / "prefs.sqlite").string();
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK
        || sqlite3_exec(db,
               "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;"
               "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)",
               nullptr, nullptr, nullptr)
            != SQLITE_OK) {
        state.SkipWithError("cannot create the reference database");
        sqlite3_close(db);
        return;
    }
    int value = 0;
    for (auto _ : state) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)", -1, &statement, nullptr);
        sqlite3_bind_text(statement, 1, "c_wallet_0", -1, SQLITE_STATIC);
        sqlite3_bind_int(statement, 2, ++value);
        int rc = sqlite3_step(statement);
        sqlite3_finalize(statement);
        if (rc != SQLITE_DONE) {
            state.SkipWithError("write failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
    sqlite3_close(db);
}
BENCHMARK(COMPARE_prefs_flush_base)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Reads never touch the file: the in-memory copy answers.
void prefs_get(benchmark::State& state)
{
    BenchFolder folder;
    SqlitePrefs prefs(folder.Path());
    prefs.SetInt("M_ZD_SHUFFLE_last_id_value_levels_collection_a", 3);
    prefs.SetInt("vibro_enabled", 1);
    int sum = 0;
    for (auto _ : state) {
        sum += prefs.GetInt("M_ZD_SHUFFLE_last_id_value_levels_collection_a");
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(prefs_get)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
