#pragma once
// Level number -> scene name for levels that are scenes loaded on top of the play scene. Numbers
// inside the list give its names in order; past the end the names from the shuffle start on come
// back in shuffled cycles remembered across restarts. Configuration asset.
//
// The list also has a one-line text form for outside configuration: every name followed by ";"
// ("L1;L2;").

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/prefs/IPrefs.h"
#include "engine/scene/ConfigAsset.h"
#include "engine/scene/Reflection.h"
#include "src/level_spawner/RandomIDShuffle.h"
#include "src/level_spawner/SceneSwitchMode.h"

namespace Modules::LevelSpawner {

class AdditiveSceneModeSpawnConfig : public Engine::Scene::ConfigAsset {
public:
    // Save key of this list's shuffle (the asset-level collection uses "levels_collection_a").
    static constexpr std::string_view SaveKey = "levels_collection_s";

    AdditiveSceneModeSpawnConfig() = default;
    AdditiveSceneModeSpawnConfig(SceneSwitchMode switchMode, int shuffleStartId, std::vector<std::string> sceneNames)
        : SwitchMode(switchMode), SceneNames(std::move(sceneNames)), _shuffleStartId(shuffleStartId) {}

    // Call before GetWithShuffle; builds the shuffle from the stored keys in `prefs` (which must
    // outlive this list's use). A shuffle start not below the list length becomes 0. Call it again
    // after changing SceneNames.
    void Init(Engine::Prefs::IPrefs& prefs);

    // Scene name for level number `id` (>= 0). An empty list logs an error and gives an empty name; a
    // negative number logs an error and is taken as 0; past the end before Init logs and loops.
    [[nodiscard]] std::string GetWithShuffle(int id);
    // The same as GetWithShuffle(currentLevel): the scene name, despite the name.
    [[nodiscard]] std::string GetCurrentSceneIndex(int currentLevel) { return GetWithShuffle(currentLevel); }

    // "a;b;" for the names a and b; "" for an empty list.
    [[nodiscard]] std::string ToConfigString() const;
    // Replaces SceneNames by the ";"-separated names of `from`, trimmed, empty pieces dropped. A text
    // that holds no name leaves the list as it is. Does not rebuild the shuffle.
    void ApplyConfigFromString(std::string_view from);

    [[nodiscard]] int ShuffleStartId() const { return _shuffleStartId; }
    void SetShuffleStartId(int id) { _shuffleStartId = id; }

    // Active-scene policy, copied by the spawner when it is built.
    SceneSwitchMode SwitchMode = SceneSwitchMode::KeepMainSceneAsActive;
    // Level scene names in play order (at least one).
    std::vector<std::string> SceneNames;
    // Built by Init; not stored in the asset.
    std::optional<RandomIDShuffle> randomIDShuffle;

    static void Describe(Engine::Scene::TypeDesc<AdditiveSceneModeSpawnConfig>& d) {
        d.Field("SwitchMode", &AdditiveSceneModeSpawnConfig::SwitchMode)
            .Field("_shuffleStartId", &AdditiveSceneModeSpawnConfig::_shuffleStartId)
            .Field("SceneNames", &AdditiveSceneModeSpawnConfig::SceneNames);
    }

private:
    int _shuffleStartId = 0;
};

} // namespace Modules::LevelSpawner
