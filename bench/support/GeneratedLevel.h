#pragma once
// The large generated level the whole-game benchmarks play on, and the game started on it
// headless.
//
// The level is the game's real content with level_01 replaced by a square grid of tiles of 4 units:
// the base building at (0, 0, -4), where the play scene puts the player, optionally a bought
// storage right of it, a ring of ground around them, and garbage tiles everywhere else sharing the
// pieces (30 a tile, as on the first level, so the grid grows with the pieces: 7 x 7 tiles at 1k,
// 12 x 12 at 4k, 17 x 17 at 8k, 24 x 24 at 16k).
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/ecs/Entity.h"

namespace Quorvel::App {
class Game;
}
namespace Engine::Platform {
class IPlatform;
}
namespace Engine::Ecs {
class World;
}
namespace Modules::Quorvel::General {
class CurrentGameData;
}
namespace Modules::Quorvel::Pools {
class GarbageBlocksPool;
}

namespace Quorvel::Bench {

inline constexpr double FrameTime = 1.0 / 60.0;
inline constexpr int PiecesPerTile = 30;

struct LevelLayout {
    int Pieces = 1000;
    bool Storage = false; // a bought storage on the tile right of the base
};

// Tiles on a side of the square grid for `pieces`.
int GridSide(int pieces);
// The level document (a prefab of the tiles and buildings).
std::string GeneratedLevel(const LevelLayout& layout);

// A field of a config document ("configs/game.json") and the value to write in its place.
struct ConfigEdit {
    std::string Document;
    std::string Field;
    std::string Value;
};

// The game's content in a scratch folder (removed with the object) with the generated level and
// `edits`, started headless until the play scene runs.
class GameOnGeneratedLevel {
public:
    GameOnGeneratedLevel(const std::string& name, const LevelLayout& layout,
                         const std::vector<ConfigEdit>& edits);
    ~GameOnGeneratedLevel();
    GameOnGeneratedLevel(const GameOnGeneratedLevel&) = delete;
    GameOnGeneratedLevel& operator=(const GameOnGeneratedLevel&) = delete;

    // Empty when the play scene started (World, Data and Blocks are then set).
    const std::string& Error() const { return _error; }
    // One runtime tick of FrameTime (the platform's input is polled at frame step 2).
    void Tick();
    App::Game& GetGame() { return *_game; }

    Engine::Ecs::World* World = nullptr;
    Modules::Quorvel::General::CurrentGameData* Data = nullptr;
    Modules::Quorvel::Pools::GarbageBlocksPool* Blocks = nullptr;

    // The level's first storage (with its pile), waiting up to 300 frames for it; none: an error.
    Engine::Ecs::Entity FindStorage();
    // Blocks taken from the pools and not yet back.
    int BlocksOut() const;

protected:
    void SetError(std::string error) { _error = std::move(error); }

private:
    std::filesystem::path _root;
    std::unique_ptr<App::Game> _game;
    std::unique_ptr<Engine::Platform::IPlatform> _platform;
    std::string _error;
};

} // namespace Quorvel::Bench
