/*
 * Each test writes small JSON documents into a ConfigFolder and then takes one of two routes.
 * Either it loads a document as a typed config and compares the fields, or it runs
 * RunConfigRuleCheck over the whole folder and compares the status and the exact report text.
 * Status 0 goes with an empty report; status 1 covers both broken rules and a path that is not a
 * folder. A report line is the file, the place inside the document, and the message. One test
 * points the same checker at the assets folder of the source tree instead.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/audio/AudioTypes.h"
#include "engine/scene/AssetCheck.h"
#include "src/game/general/ConfigValidation.h"
#include "src/game/general/GameConfig.h"
#include "src/game/general/GeneralTypes.h"
#include "src/game/general/PileConfig.h"
#include "src/game/general/UpgradeConfig.h"
#include "src/game/general/WavesConfig.h"
#include "tests/src/game/general/GeneralTestSupport.h"

namespace {

using namespace Modules::Quorvel::General;

TEST(GameConfigsTest, DocumentsFillEveryFieldByItsNameAndLeaveTheRestAtTheirDefaults) {
    GeneralTest::ConfigFolder folder("general_configs");
    // Written because the CoinPrefab and Garbage entries below refer to it by path, and the name
    // "Coin" is what proves the reference was resolved.
    folder.Write("prefabs/coin.json", R"({"type": "Prefab", "objects": [{"name": "Coin"}]})");
    // The fields checked in both documents get values away from their defaults (StartMoney 12
    // against 30, WaterYPosition 1.2 against 1.6), so a field the loader ignored would fail here
    // instead of passing by luck.
    folder.Write("game.json", R"({"type": "GameConfig", "StartMoney": 12, "ResourceSpendDelay": 2,
        "ResourceSpendCooldown": 0.5, "CoinSpeed": 40, "MoneyForCoin": 5, "StorageUpgradeCosts": [1, 2],
        "BotCosts": [3], "CoinPrefab": "prefabs/coin.json", "GarbagePerBlock": 4, "GarbageFlyTime": 0.7,
        "Garbage": ["prefabs/coin.json", "prefabs/coin.json"], "GarbageToVacuumTravelTime": 0.3,
        "GarbageScaleMultiplier": 0.1, "WaterYPosition": 1.2, "GroundYPosition": 2.5})");
    folder.Write("defaults.json", R"({"type": "GameConfig"})");
    folder.Write("pile.json", R"({"type": "PileConfig", "Speed": 6, "StartGarbage": 3, "GarbageSpacing": 0.5,
        "GarbagePileWidth": 4, "GarbagePileDepth": 3, "MaxGarbage": 40})");
    // The second iteration leaves out Scale and Height and the first leaves out Alternate, so
    // defaults are tested inside list elements as well as at the top level.
    folder.Write("waves.json", R"({"type": "WavesConfig", "Dimension": 8, "Iterations": [
        {"Speed": [1, 2], "Scale": [0.5, 0.25], "Height": 0.3}, {"Speed": [3, 4], "Alternate": true}]})");

    auto game = folder.Load<GameConfig>("game.json");
    // ASSERT rather than EXPECT: the lines below dereference the reference, so the test has to
    // stop if loading failed.
    ASSERT_TRUE(game);
    EXPECT_EQ(game->StartMoney, 12);
    EXPECT_FLOAT_EQ(game->ResourceSpendDelay, 2.0f);
    EXPECT_FLOAT_EQ(game->ResourceSpendCooldown, 0.5f);
    EXPECT_FLOAT_EQ(game->CoinSpeed, 40.0f);
    EXPECT_EQ(game->MoneyForCoin, 5);
    EXPECT_EQ(game->StorageUpgradeCosts, (std::vector<int>{1, 2}));
    EXPECT_EQ(game->BotCosts, (std::vector<int>{3}));
    ASSERT_NE(game->CoinPrefab.Get(), nullptr);
    EXPECT_EQ(game->CoinPrefab->Name(), "Coin");
    EXPECT_EQ(game->GarbagePerBlock, 4);
    EXPECT_FLOAT_EQ(game->GarbageFlyTime, 0.7f);
    // The same prefab is listed twice on purpose: duplicates are kept as separate entries.
    EXPECT_EQ(game->Garbage.size(), 2u);
    EXPECT_FLOAT_EQ(game->GarbageToVacuumTravelTime, 0.3f);
    EXPECT_FLOAT_EQ(game->GarbageScaleMultiplier, 0.1f);
    EXPECT_FLOAT_EQ(game->WaterYPosition, 1.2f);
    EXPECT_FLOAT_EQ(game->GroundYPosition, 2.5f);

    auto defaults = folder.Load<GameConfig>("defaults.json");
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->StartMoney, 30);
    EXPECT_FLOAT_EQ(defaults->ResourceSpendCooldown, 0.33f);
    EXPECT_EQ(defaults->GarbagePerBlock, 10);
    EXPECT_FLOAT_EQ(defaults->WaterYPosition, 1.6f);
    EXPECT_FLOAT_EQ(defaults->GroundYPosition, 2.0f);
    EXPECT_FALSE(defaults->BotPrefab.IsSet());

    auto pile = folder.Load<PileConfig>("pile.json");
    ASSERT_TRUE(pile);
    EXPECT_FLOAT_EQ(pile->Speed, 6.0f);
    EXPECT_EQ(pile->StartGarbage, 3);
    EXPECT_FLOAT_EQ(pile->GarbageSpacing, 0.5f);
    EXPECT_EQ(pile->GarbagePileWidth, 4);
    EXPECT_EQ(pile->GarbagePileDepth, 3);
    EXPECT_EQ(pile->MaxGarbage, 40);

    auto waves = folder.Load<WavesConfig>("waves.json");
    ASSERT_TRUE(waves);
    EXPECT_EQ(waves->Dimension, 8);
    ASSERT_EQ(waves->Iterations.size(), 2u);
    // Scale is written as [0.5, 0.25], so the second array element lands in y.
    EXPECT_FLOAT_EQ(waves->Iterations[0].Scale.y, 0.25f);
    EXPECT_FALSE(waves->Iterations[0].Alternate);
    EXPECT_TRUE(waves->Iterations[1].Alternate);
    EXPECT_FLOAT_EQ(waves->Iterations[1].Scale.x, 1.0f) << "left out: the default scale";
}

// Each document under configs/ stands for one case: valid, too few prices, empty lists, a zero
// divisor, and one that cannot be loaded. The last is absent from the expected report, because the
// rules are only applied to documents that load.
TEST(ConfigRulesTest, TheCheckerNamesEveryBrokenRuleByFileAndPlace) {
    GeneralTest::ConfigFolder folder("general_rules");
    // Gives the StorageLevels lists a real PileConfig to point at, so the only problems in those
    // documents are the intended ones.
    folder.Write("levels/small.json", R"({"type": "PileConfig", "MaxGarbage": 10})");
    folder.Write("configs/good_upgrades.json", R"({"type": "UpgradeConfig", "StorageUpgradePrices": [10, 20],
        "StorageLevels": ["levels/small.json"], "BotsPrices": [5]})");
    // Two levels but one price: the message carries both numbers, "has 1 entry" and "(2)".
    folder.Write("configs/few_prices.json", R"({"type": "UpgradeConfig", "StorageUpgradePrices": [10],
        "StorageLevels": ["levels/small.json", "levels/small.json"], "BotsPrices": [5]})");
    // With both lists empty, StorageLevels and BotsPrices are reported but StorageUpgradePrices is
    // not: zero prices are enough for zero levels.
    folder.Write("configs/empty_upgrades.json", R"({"type": "UpgradeConfig"})");
    folder.Write("configs/flat_waves.json", R"({"type": "WavesConfig", "Dimension": 0})");
    folder.Write("configs/unreadable.json", R"({"type": "WavesConfig", "Dimension": "wide"})");

    std::ostringstream out;
    const int status = RunConfigRuleCheck(folder.Path().string(), out, RegisterGeneralTypes);

    const std::string root = folder.Path().string();
    EXPECT_EQ(status, 1);
    // The whole text is compared, so the order counts too. The files come out by name (empty, few,
    // flat) although few_prices was written before empty_upgrades, and the two problems of one
    // file stay together.
    EXPECT_EQ(
        out.str(),
        root +
            "/configs/empty_upgrades.json: /StorageLevels: is empty; expected at least one storage level\n" +
            root + "/configs/empty_upgrades.json: /BotsPrices: is empty; expected at least one bot price\n" +
            root +
            "/configs/few_prices.json: /StorageUpgradePrices: has 1 entry; expected at least one per storage "
            "level (2)\n" +
            root +
            "/configs/flat_waves.json: /Dimension: is 0; expected a non-zero divisor of world coordinates\n")
        << "a document that does not load is the document checker's to report";

    // A path that does not exist gives the same status 1 as a broken rule, so only the message
    // tells the two apart.
    std::ostringstream missing;
    EXPECT_EQ(RunConfigRuleCheck(root + "/nowhere", missing, RegisterGeneralTypes), 1);
    EXPECT_NE(missing.str().find("not a folder"), std::string::npos);
}

// Four providers give three report lines. An empty list and a missing BotsConfigs key read the
// same, a null is reported at its own index in the list, and the provider with one valid bot adds
// nothing.
TEST(ConfigRulesTest, TheGameProvidersBotListInAScenesIsCheckedWhereItIsWritten) {
    GeneralTest::ConfigFolder folder("general_rules_scene");
    folder.Write("bot.json", R"({"type": "PileConfig"})");
    folder.Write("scenes/play.json", R"({"type": "Scene", "objects": [
        {"name": "Camera"},
        {"name": "Ecs", "components": [{"type": "EcsStartup"}, {"type": "GIProvider", "BotsConfigs": []}]},
        {"name": "Other", "components": [{"type": "GIProvider"}]},
        {"name": "Third", "components": [{"type": "GIProvider", "BotsConfigs": ["bot.json", null]}]},
        {"name": "Good", "components": [{"type": "GIProvider", "BotsConfigs": ["bot.json"]}]}]})");
    std::ostringstream out;
    EXPECT_EQ(RunConfigRuleCheck(folder.Path().string(), out, RegisterGeneralTypes), 1);
    // The places that follow this prefix count from zero through the arrays: the provider in "Ecs"
    // is the second component of the second object, hence /objects/1/components/1.
    const std::string file = folder.Path().string() + "/scenes/play.json: ";
    EXPECT_EQ(out.str(),
              file +
                  "/objects/1/components/1/BotsConfigs: is empty; expected at least one bot configuration\n" +
                  file +
                  "/objects/2/components/0/BotsConfigs: is empty; expected at least one bot configuration\n" +
                  file + "/objects/3/components/0/BotsConfigs/1: expected a PileConfig, found null\n");
}

TEST(ConfigRulesTest, ACleanFolderPassesAndTheBotListHasItsOwnRules) {
    GeneralTest::ConfigFolder folder("general_rules_clean");
    // A folder the game can start from: a manifest whose build list has the start and play scenes.
    folder.Write("manifest.json", R"({"type": "Manifest", "buildList": ["start.json", "play.json"]})");
    folder.Write("start.json", R"({"type": "Scene", "objects": []})");
    folder.Write("play.json", R"({"type": "Scene", "objects": []})");
    folder.Write("small.json", R"({"type": "PileConfig"})");
    // One price for one level is the smallest upgrade document that satisfies the price rule.
    folder.Write("upgrades.json", R"({"type": "UpgradeConfig", "StorageUpgradePrices": [10],
        "StorageLevels": ["small.json"], "BotsPrices": [5]})");
    std::ostringstream out;
    EXPECT_EQ(RunConfigRuleCheck(folder.Path().string(), out, RegisterGeneralTypes), 0);
    EXPECT_EQ(out.str(), "");
    // The document checker agrees the documents themselves are fine.
    std::ostringstream documents;
    // Both checkers get the same registration function, so they read the folder with the same set
    // of types.
    EXPECT_EQ(Engine::Scene::RunAssetCheck(folder.Path().string(), documents, RegisterGeneralTypes), 0)
        << documents.str();

    // ValidateBotConfigs appends to this list and does not clear it, so the result of both calls
    // can be compared at once. The path argument is used as a prefix: the problem of the second
    // element becomes "/BotsConfigs" plus "/1".
    std::vector<ConfigProblem> problems;
    ValidateBotConfigs({}, "/BotsConfigs", problems);
    // The empty braces make an unset reference, which is reported with the same words as a null
    // written in a document.
    ValidateBotConfigs({folder.Load<PileConfig>("small.json"), {}}, "/BotsConfigs", problems);
    EXPECT_EQ(problems, (std::vector<ConfigProblem>{
                            {"/BotsConfigs", "is empty; expected at least one bot configuration"},
                            {"/BotsConfigs/1", "expected a PileConfig, found null"}}));
}

} // namespace

namespace {

// The game's own content keeps the rules (what `--check-assets assets` reports from them).
TEST(ConfigRulesTest, TheGamesAssetsKeepTheRules) {
    // QUORVEL_SOURCE_DIR has to be defined by the build as a string. On failure the collected
    // report is printed, so the log shows which asset breaks which rule.
    std::ostringstream out;
    EXPECT_EQ(Modules::Quorvel::General::RunConfigRuleCheck(std::string(QUORVEL_SOURCE_DIR) + "/assets", out,
                                                            Modules::Quorvel::General::RegisterGeneralTypes),
              0)
        << out.str();
}

} // namespace

// This test stands outside the unnamed namespaces, yet the short names still resolve, because the
// using-directive in the first of them carries through to the enclosing scope.
TEST(ConfigRulesTest, ASoundOutOfItsRangesIsNamedByFileAndField) {
    GeneralTest::ConfigFolder folder("general_rules_sound");
    folder.Write("sounds/ok.json", R"({"type": "Sound", "Frequency": 880, "Duration": 0.1})");
    // Duration is left out, so the default of 0.2 s applies. The note starts at 0.15 and lasts
    // 0.1, which ends at 0.25 and so passes the end of the sound. Gain 3 breaks a separate rule,
    // and both are reported for the same file.
    folder.Write("sounds/loud.json",
                 R"({"type": "Sound", "Gain": 3, "Notes": [{"Time": 0.15, "Duration": 0.1}]})");
    // The checker takes a single registration callback, so this one chains the general types and
    // the audio types. The audio part adds config types only and does not need the component
    // registry.
    const auto registerTypes = [](Engine::Scene::TypeRegistry& types,
                                  Engine::Scene::ConfigAssetTypes& configs) {
        RegisterGeneralTypes(types, configs);
        Engine::Audio::RegisterAudioTypes(configs);
    };
    std::ostringstream out;
    EXPECT_EQ(RunConfigRuleCheck(folder.Path().string(), out, registerTypes), 1);
    const std::string file = folder.Path().string() + "/sounds/loud.json: ";
    EXPECT_EQ(out.str(), file + "/Gain: expected a value in [0, 1], found 3\n" + file +
                             "/Notes/0: the note ends at 0.25 s, after the sound's Duration of 0.2 s\n");
}
