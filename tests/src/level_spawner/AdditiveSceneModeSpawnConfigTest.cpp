/*
 * Checks how a list of additive scene names is turned into text and back, and how a level number
 * picks a scene. Numbers inside the list give the entry at that index, while later numbers are
 * dealt in shuffled cycles over the entries from the shuffle start on. The shuffle position is
 * saved in the preferences store handed to Init, so Init comes before the shuffled lookups and a
 * second config on the same store can carry on. The last test leaves the shuffle aside and checks
 * the shipped documents against the build list.
 */
#include "src/level_spawner/AdditiveSceneModeSpawnConfig.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/scene/BuildList.h"
#include "engine/scene/DocumentStore.h"
#include "engine/scene/Runtime.h"
#include "src/level_spawner/LevelSpawnerTypes.h"
#include "src/level_spawner/LevelsCollection.h"
#include "tests/src/level_spawner/PrefsFixture.h"

namespace Modules::LevelSpawner {
namespace {

using Engine::Core::ScopedRandomState;
using Names = std::vector<std::string>;

TEST(AdditiveSceneModeSpawnConfigText, WritesEveryNameWithASeparator) {
    EXPECT_EQ(AdditiveSceneModeSpawnConfig().ToConfigString(), "");
    EXPECT_EQ(AdditiveSceneModeSpawnConfig({}, 0, {"L1"}).ToConfigString(), "L1;");
    EXPECT_EQ(AdditiveSceneModeSpawnConfig({}, 0, {"L1", "L2"}).ToConfigString(), "L1;L2;");
}

// Text is cut at each semicolon, blanks around a piece are trimmed and empty pieces dropped, so
// ";;L1;;  ;L2;;" yields just L1 and L2.
TEST(AdditiveSceneModeSpawnConfigText, ReadsTrimmedNamesAndKeepsTheListOnATextWithoutNames) {
    const struct {
        const char* text;
        Names expected;
    } cases[] = {
        {"L1;L2;", {"L1", "L2"}},
        {"L1;L2", {"L1", "L2"}},
        {"  L1 ;\tL2\n;", {"L1", "L2"}},
        {";;L1;;  ;L2;;", {"L1", "L2"}},
        {"Level One;L2", {"Level One", "L2"}}, // blanks inside a name stay
        {"solo", {"solo"}},
        // No name at all: the list stays as it was.
        {"", {"old"}},
        {";", {"old"}},
        {" ; \t ;\n", {"old"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "text \"" << c.text << "\"");
        // Starting from "old" tells a list that was kept apart from one that was cleared or
        // replaced.
        AdditiveSceneModeSpawnConfig config({}, 0, {"old"});
        config.ApplyConfigFromString(c.text);
        EXPECT_EQ(config.SceneNames, c.expected);
    }

    // The written form "L1;L2;" ends in a separator, so reading it back must not add an empty
    // third name.
    AdditiveSceneModeSpawnConfig written({}, 0, {"L1", "L2"});
    AdditiveSceneModeSpawnConfig read({}, 0, {"old"});
    read.ApplyConfigFromString(written.ToConfigString());
    EXPECT_EQ(read.SceneNames, written.SceneNames);
}

class AdditiveSceneModeSpawnConfigTest : public Testing::PrefsFixture {};

TEST_F(AdditiveSceneModeSpawnConfigTest, ShufflesPastTheEndUnderItsOwnKeys) {
    ScopedRandomState seed(21);
    const Names five = {"S0", "S1", "S2", "S3", "S4"};
    // Shuffle start 2 leaves S2, S3 and S4 in the pool, so numbers 5-7, 8-10 and so on each form
    // one cycle.
    AdditiveSceneModeSpawnConfig config({}, 2, five);
    config.Init(Prefs());
    for (int id = 0; id < 5; ++id) {
        EXPECT_EQ(config.GetWithShuffle(id), five[static_cast<std::size_t>(id)]);
    }
    std::string previousLast;
    for (int start = 5; start < 5 + 3 * 10; start += 3) {
        Names cycle;
        for (int id = start; id < start + 3; ++id) {
            cycle.push_back(config.GetWithShuffle(id));
        }
        EXPECT_EQ(std::set<std::string>(cycle.begin(), cycle.end()), (std::set<std::string>{"S2", "S3", "S4"}));
        // The first cycle has no earlier one to compare with; from then on a cycle must not open
        // with the scene that closed the one before.
        if (!previousLast.empty()) {
            EXPECT_NE(cycle.front(), previousLast) << "cycle at " << start;
        }
        previousLast = cycle.back();
    }
    EXPECT_EQ(config.GetCurrentSceneIndex(7), config.GetWithShuffle(7));
    // The saved position counts from the shuffle start, so level 7 is stored as 5.
    EXPECT_EQ(Prefs().GetInt("M_ZD_SHUFFLE_last_id_value_levels_collection_s", -1), 7 - 2);
    EXPECT_FALSE(Prefs().HasKey("M_ZD_SHUFFLE_last_id_value_levels_collection_a"));

    // A restart on the same store hands the same scene out again for the number asked last, and the
    // scene list does not share its position with the asset-level collection.
    const std::string last = config.GetWithShuffle(9);
    const auto reopened = OpenAgain();
    // Reseeding makes a matching scene below come from the saved state and not from a repeated
    // series of draws.
    Engine::Core::Random::InitState(3);
    AdditiveSceneModeSpawnConfig after({}, 2, five);
    after.Init(*reopened);
    LevelsCollection assets(OverfillStrategy::Shuffled, 2, five);
    assets.Init(*reopened);
    (void)assets.Get(14); // moves the asset-level position only
    EXPECT_EQ(after.GetWithShuffle(9), last);
}

TEST_F(AdditiveSceneModeSpawnConfigTest, InitResetsAShuffleStartPastTheList) {
    // Three names allow starts 0 to 2; a start of 3 would leave nothing to shuffle, so Init falls
    // back to the whole list.
    AdditiveSceneModeSpawnConfig config({}, 3, {"A", "B", "C"});
    config.Init(Prefs());
    EXPECT_EQ(config.ShuffleStartId(), 0);
    ASSERT_TRUE(config.randomIDShuffle.has_value());
    EXPECT_EQ(config.randomIDShuffle->Count(), 3);
    EXPECT_EQ(config.randomIDShuffle->SaveKey(), "levels_collection_s");
}

// Both shipped level lists load, and every entry resolves through the manifest.
TEST(LevelSpawnerDocuments, ShippedLevelListsNameCataloguedLevels) {
    Engine::Scene::Runtime runtime;
    Engine::Scene::DocumentStore store(runtime, QUORVEL_SOURCE_DIR "/assets");
    // The types have to be registered before the typed loads below.
    RegisterLevelSpawnerTypes(runtime.Types(), store.ConfigTypes());
    auto catalogue = Engine::Scene::BuildList::Load(store);
    ASSERT_TRUE(catalogue.Ok()) << Engine::Scene::ProblemText(catalogue.Problems());

    auto scenes = store.Load<AdditiveSceneModeSpawnConfig>("levels/additive_levels.json");
    ASSERT_TRUE(scenes.Ok()) << Engine::Scene::ProblemText(scenes.Problems());
    EXPECT_EQ(scenes.Value()->SwitchMode, SceneSwitchMode::KeepMainSceneAsActive);
    // With an empty list the loop below would check nothing and still pass.
    ASSERT_FALSE(scenes.Value()->SceneNames.empty());
    for (const std::string& name : scenes.Value()->SceneNames) {
        EXPECT_NE(catalogue.Value().FindScene(name), nullptr) << name;
    }

    auto assets = store.Load<LevelsCollection>("levels/levels_collection.json");
    ASSERT_TRUE(assets.Ok()) << Engine::Scene::ProblemText(assets.Problems());
    for (const std::string& address : assets.Value()->Levels) {
        EXPECT_NE(catalogue.Value().FindAddress(address), nullptr) << address;
    }
}

} // namespace
} // namespace Modules::LevelSpawner
