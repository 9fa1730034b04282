/*
 * Builds a level of a chosen piece count as JSON text, puts it into a scratch copy of the game's
 * assets and starts the game on it with a headless platform. The constructor does all the setup:
 * copy, level, config edits, start, then ticks until the play scene's data appears. Failures are
 * kept in the error string, not thrown by this class, so callers check it before using the World,
 * Data and Blocks pointers, which may be null after a failure.
 */
#include "bench/support/GeneratedLevel.h"

#include <cmath>
#include <fstream>
#include <iterator>

#include <unistd.h>

#include "apps/quorvel/Game.h"
#include "engine/core/Random.h"
#include "engine/ecs/World.h"
#include "engine/platform/IPlatform.h"
#include "engine/scene/Runtime.h"
#include "src/game/general/Components.h"
#include "src/game/general/CurrentGameData.h"
#include "src/game/pools/GarbageBlocksPool.h"
#include "src/root_ecs/EcsStartup.h"

namespace Quorvel::Bench {

namespace {

namespace fs = std::filesystem;
namespace General = Modules::Quorvel::General;

void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::trunc) << text;
}

// A file that cannot be opened reads as an empty string, in which SetField finds nothing to
// change.
std::string Read(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the value of `field` (up to the next comma, line end or brace); a field the document
// does not have is left out.
void SetField(std::string& document, const std::string& field, const std::string& value) {
    // The first quoted match wins, so a name used in several nested objects is edited only at its
    // earliest place.
    const auto at = document.find("\"" + field + "\"");
    if (at == std::string::npos) return;
    const auto colon = document.find(':', at);
    const auto end = document.find_first_of(",\n}", colon);
    // The delimiter itself stays, and the value goes in as raw JSON, so a string value must bring
    // its own quotes.
    document.replace(colon + 1, end - colon - 1, " " + value);
}

} // namespace

int GridSide(int pieces) {
    // The 9 makes room for the 3 x 3 centre, which holds no garbage. The piece division is an
    // integer one: 4000 / 30 gives 133, plus 9 is 142, whose root 11.9 rounds up to 12.
    return static_cast<int>(std::ceil(std::sqrt(pieces / PiecesPerTile + 9.0)));
}

std::string GeneratedLevel(const LevelLayout& layout) {
    const int side = GridSide(layout.Pieces);
    std::string objects =
        R"({"id": "root", "name": "GeneratedLevel"},)"
        R"({"id": "base", "parent": "root", "prefab": "prefabs/buildings/base_building.json", "position": [0, 0, -4]})";
    if (layout.Storage)
        objects +=
            R"(,{"id": "storage", "parent": "root", "prefab": "prefabs/buildings/storage_building.json", "position": [4, 0, -4],)"
            R"( "overrides": [{"target": "tile/view", "InitialState": "Ground", "InitialCost": 0, "GarbageAmount": 0}]})";
    int garbageTiles = 0;
    for (int i = -side / 2; i < side / 2; ++i)
        for (int j = -side / 2; j < side / 2; ++j)
            if (std::abs(i) > 1 || std::abs(j) > 1) ++garbageTiles;
    int placed = 0;
    int tile = 0;
    for (int i = -side / 2; i < side / 2; ++i)
        for (int j = -side / 2; j < side / 2; ++j) {
            // Both skipped cells lie inside the centre, so skipping them leaves the garbage tile
            // count intact.
            if (j == 0 && (i == 0 || (layout.Storage && i == 1))) continue; // the buildings' tiles
            const bool ring = std::abs(i) <= 1 && std::abs(j) <= 1;
            int amount = 0;
            if (!ring) {
                ++tile;
                // Takes the running share minus what is already placed, so rounding never loses
                // pieces and the last tile brings the sum to exactly Pieces. With 4000 pieces on
                // 135 tiles the first gets 29, the second 59 - 29 = 30.
                amount = layout.Pieces * tile / garbageTiles - placed;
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

// The folder name joins name, process id and piece count; objects alive together must differ in
// name or count, since the constructor empties the folder first.
GameOnGeneratedLevel::GameOnGeneratedLevel(const std::string& name, const LevelLayout& layout,
                                           const std::vector<ConfigEdit>& edits)
    : _root(fs::temp_directory_path() / ("quorvel-bench-" + name + "-" + std::to_string(::getpid()) + "-" +
                                         std::to_string(layout.Pieces))) {
    fs::remove_all(_root);
    fs::create_directories(_root);
    fs::copy(QUORVEL_SOURCE_ASSETS, _root / "assets", fs::copy_options::recursive);
    Write(_root / "assets/levels/level_01.json", GeneratedLevel(layout));
    for (const ConfigEdit& edit : edits) {
        const fs::path file = _root / "assets" / edit.Document;
        std::string document = Read(file);
        SetField(document, edit.Field, edit.Value);
        Write(file, document);
    }

    // Seeded before the game is built, so runs start from the same random state.
    Engine::Core::Random::InitState(1);
    _game = std::make_unique<App::Game>(_root / "assets", _root / "data", nullptr);
    auto created = Engine::Platform::CreatePlatform(
        {.Backend = Engine::Platform::PlatformBackend::Headless, .TargetFrameRate = 0});
    _platform = std::move(created.Platform);
    if (!_platform) {
        _error = created.Error;
        return;
    }
    _game->AttachPlatform(*_platform);
    if (!_game->Start(_error)) return;
    auto& runtime = _game->GetRuntime();
    for (int i = 0; i < 120 && Data == nullptr; ++i) { // the start scene opens the play scene
        Tick();
        Data = runtime.Services().Get<General::CurrentGameData>();
    }
    auto* root = runtime.FindObjectOfType<Modules::RootEcs::EcsStartup>();
    World = root != nullptr ? root->GetWorld() : nullptr;
    Blocks = runtime.FindObjectOfType<Modules::Quorvel::Pools::GarbageBlocksPool>();
    if (Data == nullptr || World == nullptr || Blocks == nullptr) _error = "the play scene did not start";
}

GameOnGeneratedLevel::~GameOnGeneratedLevel() {
    // The game goes before the platform attached to it; default member destruction would take them
    // in the opposite order. The folder goes last, once nothing runs from it.
    _game.reset();
    _platform.reset();
    fs::remove_all(_root);
}

void GameOnGeneratedLevel::Tick() {
    _game->GetRuntime().Tick(FrameTime);
}

Engine::Ecs::Entity GameOnGeneratedLevel::FindStorage() {
    auto& storages = World->GetFilter<Engine::Ecs::Inc<General::StorageBuilding, General::GarbagePile>>();
    for (int i = 0; i < 300 && storages.IsEmpty(); ++i) // the level may come a few frames later
        Tick();
    if (storages.IsEmpty()) {
        _error = "no storage on the level";
        return {};
    }
    return storages.GetEntity(0);
}

int GameOnGeneratedLevel::BlocksOut() const {
    return Blocks != nullptr ? Blocks->CreatedCount() - Blocks->FreeCount() : 0;
}

} // namespace Quorvel::Bench
