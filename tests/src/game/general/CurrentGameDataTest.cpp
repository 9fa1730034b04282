/*
 * These tests write money, garbage and index values through CurrentGameData and watch what each
 * write causes. A write stores the value, may pulse the haptics and start a sound depending on the
 * value before it, and puts an UpdateCounterTag on a new entity in the world. The fixture owns the
 * world, the haptics recorder, the audio service and the configs, and Make builds a data object
 * wired to them. The remaining tests cover index clamping, the choice of pile configuration, and
 * the errors logged and fallbacks used when the configuration is broken.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioService.h"
#include "engine/core/Log.h"
#include "engine/ecs/Ecs.h"
#include "engine/haptics/RecordingHaptics.h"
#include "src/game/general/Components.h"
#include "src/game/general/CurrentGameData.h"
#include "src/vibro_service/VibroSettings.h"
#include "tests/src/game/general/GeneralTestSupport.h"

namespace {

using Engine::Haptics::HapticType;
using Modules::Quorvel::General::CurrentGameData;
using Modules::Quorvel::General::PileConfig;
using Modules::Quorvel::General::UpdateCounterTag;
using Modules::Quorvel::General::UpgradeConfig;
using Modules::VibroService::VibroSettings;
using Pulses = std::vector<HapticType>;

// Three storage levels with prices 100, 200, 300 and capacities 10, 20, 30; two bot configs.
struct CurrentGameDataTest : ::testing::Test {
    // Declared first, so it is destroyed last, after the asset references that were loaded from
    // it.
    GeneralTest::ConfigFolder configs{"current_game_data"};
    Engine::Ecs::World world;
    Engine::Haptics::RecordingHaptics haptics;
    Engine::Audio::AudioService audio{nullptr}; // no device: sounds are only counted
    Engine::Scene::AssetRef<UpgradeConfig> upgrades;
    std::vector<Engine::Scene::AssetRef<PileConfig>> bots;

    void SetUp() override {
        for (int level = 0; level < 3; ++level)
            configs.Write("storage_" + std::to_string(level) + ".json",
                          R"({"type": "PileConfig", "MaxGarbage": )" + std::to_string((level + 1) * 10) +
                              "}");
        // The two bots differ in MaxGarbage (7 and 8), so a test can tell which of them was
        // picked.
        configs.Write("bot_a.json", R"({"type": "PileConfig", "MaxGarbage": 7, "Speed": 4})");
        configs.Write("bot_b.json", R"({"type": "PileConfig", "MaxGarbage": 8})");
        configs.Write("upgrades.json", R"({"type": "UpgradeConfig",
            "StorageUpgradePrices": [100, 200, 300],
            "StorageLevels": ["storage_0.json", "storage_1.json", "storage_2.json"],
            "BotsPrices": [50, 75]})");
        upgrades = configs.Load<UpgradeConfig>("upgrades.json");
        bots = {configs.Load<PileConfig>("bot_a.json"), configs.Load<PileConfig>("bot_b.json")};
        // The switch is set through a static call and is not part of the fixture. One test turns
        // it off, so it is turned on before each test to keep the result independent of the order
        // they run in.
        VibroSettings::SetVibroEnabled(true);
        // Default sounds are enough, since only the number of starts is read. The names must match
        // those passed to Heard.
        audio.Load("coin", Engine::Audio::Sound{});
        audio.Load("block", Engine::Audio::Sound{});
    }
    // The data gets the address of the fixture's haptics and audio, so it must not outlive the
    // fixture. Audio is attached by a separate call after construction.
    CurrentGameData Make(int money = 0, int garbage = 0) {
        CurrentGameData data(money, garbage, bots, upgrades, world, &haptics);
        data.SetAudio(&audio);
        return data;
    }
    // Sounds go with the pulses: one sound for a write that pulses at all.
    std::int64_t Heard(const std::string& name) const {
        // A sound that has not been started has no entry, which counts as zero.
        const auto it = audio.Started().find(name);
        return it == audio.Started().end() ? 0 : it->second;
    }
    // Nothing in these tests removes the tags, so this is the number of writes since the test
    // began.
    int CounterSignals() { return world.GetPool<UpdateCounterTag>().Count(); }
};

// One write from From to To, with the pulses it should give in the order they should come. An
// empty list means a silent write.
struct RuleCase {
    int From;
    int To;
    Pulses Expected;
};

// GoogleTest finds this overload by argument lookup and uses it to print the parameter, so a
// failing case reads "9 -> 10" and not as raw bytes.
void PrintTo(const RuleCase& c, std::ostream* out) {
    *out << c.From << " -> " << c.To;
}

// The fixture already derives from Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring a second Test base. Money and garbage have a class each because they
// are run with different tables.
class MoneyRuleTest : public CurrentGameDataTest, public ::testing::WithParamInterface<RuleCase> {};
class GarbageRuleTest : public CurrentGameDataTest, public ::testing::WithParamInterface<RuleCase> {};

// Constructing the data with From counts as no write: after the single SetMoney there is exactly
// one signal.
TEST_P(MoneyRuleTest, PulsesByTheOldValue) {
    CurrentGameData data = Make(GetParam().From);
    data.SetMoney(GetParam().To);
    EXPECT_EQ(haptics.Pulses(), GetParam().Expected);
    EXPECT_EQ(Heard("coin"), GetParam().Expected.empty() ? 0 : 1);
    EXPECT_EQ(data.Money(), GetParam().To);
    EXPECT_EQ(CounterSignals(), 1);
}

// In these rows a rise from a multiple of three (9, 0, -3) gives MediumImpact and a rise from 10
// or -1 gives SoftImpact. A write that does not rise, including one of the same value, gives
// Selection from the even values 8, 12 and -4 and nothing from the odd 7 and 5. The negative rows
// pin the remainder arithmetic below zero.
INSTANTIATE_TEST_SUITE_P(
    Writes, MoneyRuleTest,
    ::testing::Values(RuleCase{9, 10, {HapticType::MediumImpact}}, RuleCase{10, 11, {HapticType::SoftImpact}},
                      RuleCase{8, 7, {HapticType::Selection}}, RuleCase{7, 6, {}},
                      RuleCase{0, 1, {HapticType::MediumImpact}}, RuleCase{12, 12, {HapticType::Selection}},
                      RuleCase{5, 5, {}}, RuleCase{-3, 0, {HapticType::MediumImpact}},
                      RuleCase{-4, -5, {HapticType::Selection}}, RuleCase{-1, 0, {HapticType::SoftImpact}}));

// Two pulses from one write still start "block" only once, so the sound is expected to follow
// whether the list is empty, not its length.
TEST_P(GarbageRuleTest, PulsesByTheOldValue) {
    CurrentGameData data = Make(0, GetParam().From);
    data.SetGarbage(GetParam().To);
    EXPECT_EQ(haptics.Pulses(), GetParam().Expected);
    EXPECT_EQ(Heard("block"), GetParam().Expected.empty() ? 0 : 1);
    EXPECT_EQ(data.Garbage(), GetParam().To);
    EXPECT_EQ(CounterSignals(), 1);
}

// Here two conditions add up on a rise: an old value that is even (2, -2) gives SoftImpact, and a
// multiple of seven (7, -7) gives MediumImpact. 0 and 14 are both, so they give the two pulses in
// that order, while 1 is neither. Writes that do not rise (5 to 4, 3 to 3) stay silent.
INSTANTIATE_TEST_SUITE_P(
    Writes, GarbageRuleTest,
    ::testing::Values(RuleCase{0, 1, {HapticType::SoftImpact, HapticType::MediumImpact}}, RuleCase{1, 2, {}},
                      RuleCase{7, 8, {HapticType::MediumImpact}}, RuleCase{5, 4, {}},
                      RuleCase{14, 15, {HapticType::SoftImpact, HapticType::MediumImpact}},
                      RuleCase{2, 3, {HapticType::SoftImpact}}, RuleCase{3, 3, {}},
                      RuleCase{-7, -6, {HapticType::MediumImpact}},
                      RuleCase{-2, 0, {HapticType::SoftImpact}}));

TEST_F(CurrentGameDataTest, SwitchedOffNoWritePulsesButEveryWriteStillSignalsTheCounter) {
    VibroSettings::SetVibroEnabled(false);
    CurrentGameData data = Make(9, 0);
    // With the switch on, 9 to 10 and 0 to 1 would both pulse, so the empty event list below is
    // due to the switch alone.
    data.SetMoney(data.Money() + 1);
    data.SetGarbage(data.Garbage() + 1);
    // Writing back the same value still counts as a write and makes the third signal.
    data.SetMoney(data.Money());
    EXPECT_TRUE(haptics.Events().empty());
    EXPECT_EQ(CounterSignals(), 3);
    // Each write makes its own entity, holding nothing but the tag.
    EXPECT_EQ(world.AliveCount(), 3);

    // Turned on again so that the missing service is what gets tested. This object has no audio
    // attached either, and the write must still store its value.
    VibroSettings::SetVibroEnabled(true);
    CurrentGameData silent(9, 0, bots, upgrades, world, nullptr); // no haptics service at all
    silent.SetMoney(10);
    EXPECT_EQ(silent.Money(), 10);
}

TEST_F(CurrentGameDataTest, IndicesClampToTheirListsAndThePricesFollow) {
    CurrentGameData data = Make();
    EXPECT_EQ(data.CurrentStorageLevel(), 0);
    EXPECT_EQ(data.CurrentStoragePrice(), 100);
    EXPECT_EQ(data.CurrentStorageConfig().MaxGarbage, 10);
    data.SetCurrentStorageLevel(data.CurrentStorageLevel() + 1);
    EXPECT_EQ(data.CurrentStoragePrice(), 200);
    EXPECT_EQ(data.CurrentStorageConfig().MaxGarbage, 20);
    // Three levels exist, so 7 is brought down to index 2; -1 further below is brought up to 0.
    data.SetCurrentStorageLevel(7);
    EXPECT_EQ(data.CurrentStorageLevel(), 2);
    EXPECT_EQ(data.CurrentStoragePrice(), 300) << "the last level's price";
    EXPECT_EQ(data.CurrentStorageConfig().MaxGarbage, 30);
    data.SetCurrentStorageLevel(-1);
    EXPECT_EQ(data.CurrentStorageLevel(), 0);

    EXPECT_EQ(data.CurrentBotPrice(), 50);
    data.SetCurrentBotPriceIndex(1);
    EXPECT_EQ(data.CurrentBotPrice(), 75);
    data.SetCurrentBotPriceIndex(2);
    EXPECT_EQ(data.CurrentBotPriceIndex(), 1);
    EXPECT_EQ(data.CurrentBotPrice(), 75);
    // The price index is at 1 here, yet the configuration is still that of bot_a: the index
    // chooses a price, not a bot.
    EXPECT_EQ(data.CurrentBotConfig().MaxGarbage, 7) << "always the first bot configuration";
}

TEST_F(CurrentGameDataTest, GetPileConfigPicksByWhatTheCarrierIs) {
    CurrentGameData data = Make();
    data.SetCurrentStorageLevel(1);
    // Lives outside the game data and is handed in by the caller as the configuration for carriers
    // that are neither a bot nor a storage.
    PileConfig player;
    player.MaxGarbage = 99;
    const Engine::Ecs::Entity bot = world.NewEntity();
    // Get adds the component when the entity lacks it, so these calls are what makes each entity a
    // bot, a storage or a plain pile.
    bot.Get<Modules::Quorvel::General::Bot>();
    const Engine::Ecs::Entity storage = world.NewEntity();
    storage.Get<Modules::Quorvel::General::StorageBuilding>();
    const Engine::Ecs::Entity someone = world.NewEntity();
    someone.Get<Modules::Quorvel::General::GarbagePile>();

    // Addresses are compared, which shows that the reference leads to the original config and not
    // to a copy.
    EXPECT_EQ(&data.GetPileConfig(bot, player), bots[0].Get());
    EXPECT_EQ(data.GetPileConfig(storage, player).MaxGarbage, 20);
    EXPECT_EQ(&data.GetPileConfig(someone, player), &player);
    EXPECT_FALSE(someone.Has<Modules::Quorvel::General::Bot>()) << "asking adds nothing";
}

TEST_F(CurrentGameDataTest, BrokenConfigurationIsReportedAtConstructionAndReadsSafely) {
    // Three faults in one document: one price for three levels, a null in the middle of the
    // levels, and no bot prices.
    configs.Write("broken.json", R"({"type": "UpgradeConfig", "StorageUpgradePrices": [100],
        "StorageLevels": ["storage_0.json", null, "storage_2.json"], "BotsPrices": []})");
    auto broken = configs.Load<UpgradeConfig>("broken.json");
    // Has to exist before the data is built, because the problems are logged during construction.
    Engine::Core::ScopedLogCapture log;

    CurrentGameData data(5, 0, {}, broken, world, &haptics);

    EXPECT_TRUE(
        log.Contains(Engine::Core::LogLevel::Error, "broken.json: /StorageUpgradePrices: has 1 entry"));
    EXPECT_TRUE(
        log.Contains(Engine::Core::LogLevel::Error, "broken.json: /StorageLevels/1: expected a PileConfig"));
    EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Error, "broken.json: /BotsPrices: is empty"));
    EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Error, "BotsConfigs: is empty"));
    EXPECT_EQ(data.CurrentBotPrice(), CurrentGameData::PriceUnavailable);
    EXPECT_EQ(data.CurrentBotConfig().MaxGarbage, PileConfig().MaxGarbage);
    // Index 1 is in range because the list has three entries, even though this one is null, so it
    // is not clamped away. The price list ends at index 0, so the price is unavailable.
    data.SetCurrentStorageLevel(1);
    EXPECT_EQ(data.CurrentStoragePrice(), CurrentGameData::PriceUnavailable);
    EXPECT_EQ(data.CurrentStorageConfig().MaxGarbage, PileConfig().MaxGarbage)
        << "a null level reads as the default";

    CurrentGameData none(0, 0, bots, {}, world, &haptics);
    EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Error, "no UpgradeConfig"));
    EXPECT_EQ(none.CurrentStoragePrice(), CurrentGameData::PriceUnavailable);
    // With no levels there is no last index to clamp to; the level stays at 0 and does not become
    // -1.
    none.SetCurrentStorageLevel(3);
    EXPECT_EQ(none.CurrentStorageLevel(), 0);
}

// The counterpart of the broken case: the capture starts before construction, so a message from
// validating a correct configuration would fail the test.
TEST_F(CurrentGameDataTest, SoundConfigurationLogsNothing) {
    Engine::Core::ScopedLogCapture log;
    CurrentGameData data = Make();
    EXPECT_TRUE(log.Lines().empty());
}

} // namespace
