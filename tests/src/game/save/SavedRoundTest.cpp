// The saved round's text form and its archive: every field comes back, and a round from before a
// New game can no longer write itself.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/prefs/PlatformRecordStore.h"
#include "src/game/save/RoundArchive.h"
#include "src/game/save/SavedRound.h"

namespace Modules::Quorvel::Save {
namespace {

// The counters differ from one another, and so do the ledger's numbers, so two fields swapped on
// the way would show. The tiles take three different states and two of them share a name; the
// second bot has zero counts.
SavedRound Filled() {
    SavedRound round;
    round.Level = 2;
    round.Money = -7; // no setter bounds money, so neither does the record
    round.Garbage = 41;
    round.PlayerPieces = 9;
    round.StorageLevel = 1;
    round.BotPriceIndex = 3;
    round.Tiles = {{"Garbage 4,8", General::TileState::Garbage, 30, true, 17},
                   {"ForSale 4,0", General::TileState::Empty, 12, false, 0},
                   {"ForSale 4,0", General::TileState::Ground, 0, false, 2}};
    round.Storages = {{"Storage 4,4", 33}};
    round.Bots = {{{1.5f, 0.5f, -2.25f}, 4, 6, 1, true}, {{-3.0f, 0.0f, 8.0f}, 0, 0, 0, false}};
    round.Ledger = {101, 84, 60, 55, 80, 20, 7};
    return round;
}

// Comparing the texts covers whatever the writer puts out, such as the blocks of a storage; the
// single fields after it show which one differs and catch one that the text leaves out. The
// ASSERTs leave just this helper, not the calling test, and keep the loops from indexing past the
// shorter list.
void ExpectSame(const SavedRound& a, const SavedRound& b) {
    EXPECT_EQ(ToText(a), ToText(b));
    EXPECT_EQ(a.Level, b.Level);
    EXPECT_EQ(a.Money, b.Money);
    EXPECT_EQ(a.Garbage, b.Garbage);
    EXPECT_EQ(a.PlayerPieces, b.PlayerPieces);
    EXPECT_EQ(a.StorageLevel, b.StorageLevel);
    EXPECT_EQ(a.BotPriceIndex, b.BotPriceIndex);
    ASSERT_EQ(a.Tiles.size(), b.Tiles.size());
    for (std::size_t i = 0; i < a.Tiles.size(); ++i) {
        EXPECT_EQ(a.Tiles[i].Name, b.Tiles[i].Name);
        EXPECT_EQ(a.Tiles[i].State, b.Tiles[i].State);
        EXPECT_EQ(a.Tiles[i].Cost, b.Tiles[i].Cost);
        EXPECT_EQ(a.Tiles[i].Locked, b.Tiles[i].Locked);
        EXPECT_EQ(a.Tiles[i].Pieces, b.Tiles[i].Pieces);
    }
    ASSERT_EQ(a.Bots.size(), b.Bots.size());
    for (std::size_t i = 0; i < a.Bots.size(); ++i) {
        EXPECT_EQ(a.Bots[i].Position.x, b.Bots[i].Position.x);
        EXPECT_EQ(a.Bots[i].Position.z, b.Bots[i].Position.z);
        EXPECT_EQ(a.Bots[i].Blocks, b.Bots[i].Blocks);
        EXPECT_EQ(a.Bots[i].Pieces, b.Bots[i].Pieces);
        EXPECT_EQ(a.Bots[i].RoutePointsLeft, b.Bots[i].RoutePointsLeft);
        EXPECT_EQ(a.Bots[i].GoesToStorage, b.Bots[i].GoesToStorage);
    }
    EXPECT_EQ(a.Storages.size(), b.Storages.size());
    EXPECT_EQ(a.Ledger.BotBlocksMade, b.Ledger.BotBlocksMade);
    EXPECT_EQ(a.Ledger.BlocksFromStorage, b.Ledger.BlocksFromStorage);
}

TEST(SavedRound, EveryFieldComesBackFromItsText) {
    const SavedRound round = Filled();
    EXPECT_EQ(round.PiecesOnWater(), 19);
    const ParsedRound parsed = FromText(ToText(round));
    ASSERT_TRUE(parsed.Round.has_value()) << parsed.Problem;
    ExpectSame(*parsed.Round, round);
}

// The layout older games wrote: nlohmann's compact dump of the round built as one JSON object.
std::string LibraryDump(const SavedRound& round) {
    using Json = nlohmann::json;
    // Indexed by the enum's numeric value, so the names must stand in TileState's order.
    const char* states[] = {"Garbage", "Empty", "Ground"};
    // Starting from an explicit array makes an empty list dump as [], where a default Json would
    // give null.
    Json tiles = Json::array();
    for (const auto& t : round.Tiles)
        tiles.push_back({{"name", t.Name},
                         {"state", states[static_cast<int>(t.State)]},
                         {"cost", t.Cost},
                         {"locked", t.Locked},
                         {"pieces", t.Pieces}});
    Json storages = Json::array();
    for (const auto& p : round.Storages)
        storages.push_back({{"name", p.Name}, {"blocks", p.Blocks}});
    Json bots = Json::array();
    // Pairs with a string first become an object, while the three plain numbers of the position
    // become an array. The library holds floats as doubles, so 0.1f is dumped as
    // 0.10000000149011612.
    for (const auto& b : round.Bots)
        bots.push_back({{"position", {b.Position.x, b.Position.y, b.Position.z}},
                        {"blocks", b.Blocks},
                        {"pieces", b.Pieces},
                        {"routePointsLeft", b.RoutePointsLeft},
                        {"goesToStorage", b.GoesToStorage}});
    const auto& l = round.Ledger;
    // The library's default object type sorts its keys, so the order here does not reach the text:
    // botPriceIndex comes first, then bots, garbage and ledger, with tiles last. The writer under
    // test has to match that sorted order.
    const Json body = {{"level", round.Level},
                       {"money", round.Money},
                       {"garbage", round.Garbage},
                       {"playerPieces", round.PlayerPieces},
                       {"storageLevel", round.StorageLevel},
                       {"botPriceIndex", round.BotPriceIndex},
                       {"tiles", std::move(tiles)},
                       {"storages", std::move(storages)},
                       {"bots", std::move(bots)},
                       {"ledger",
                        {{"piecesSpawned", l.PiecesSpawned},
                         {"piecesCollected", l.PiecesCollected},
                         {"blocksSold", l.BlocksSold},
                         {"moneyEarned", l.MoneyEarned},
                         {"moneySpent", l.MoneySpent},
                         {"botBlocksMade", l.BotBlocksMade},
                         {"blocksFromStorage", l.BlocksFromStorage}}}};
    // Indent -1 gives one line without spaces, and false keeps non-ASCII characters unescaped. The
    // replace handler puts U+FFFD for invalid UTF-8, where the default one would throw.
    return body.dump(-1, ' ', false, Json::error_handler_t::replace);
}

TEST(SavedRound, TheTextIsTheLayoutOlderGamesWroteCharacterForCharacter) {
    SavedRound odd = Filled();
    // The lowest int has no positive counterpart, so negating it to print the digits would
    // overflow; the ledger value after it needs 64 bits.
    odd.Money = std::numeric_limits<int>::min();
    odd.Ledger.MoneyEarned = std::numeric_limits<std::int64_t>::max();
    odd.Tiles[0].Name = "say \"hi\"\\ \t tab";
    odd.Tiles[1].Name = "\xc3\x8ele \xe2\x82\xac"; // UTF-8 kept as it is
    odd.Tiles[2].Name = "bad \xff byte";           // invalid UTF-8 replaced, as the library does
    odd.Storages.push_back({"", 0});
    odd.Bots[0].Position = {0.1f, -0.0f, 1e-7f};
    // JSON has no NaN: the library dumps it as null, and the writer has to do the same.
    odd.Bots[1].Position = {std::numeric_limits<float>::quiet_NaN(), 3.4e38f, -123456.789f};
    const SavedRound filled = Filled();
    const SavedRound empty;
    // The cast gives the three pointers one type, which deducing the braced list needs.
    for (const SavedRound* round : {&filled, static_cast<const SavedRound*>(&odd), &empty}) {
        // Old content shows that WriteText replaces the string and does not append to it.
        std::string reused = "left over from an earlier, longer write ";
        reused += reused;
        WriteText(*round, reused);
        EXPECT_EQ(reused, LibraryDump(*round));
        EXPECT_EQ(ToText(*round), reused);
    }
}

TEST(SavedRound, ProblemsNameTheirPlace) {
    // List positions in the paths count from 0: /tiles/1/locked is the second tile, reached
    // because the first one, with just a name, is accepted.
    const struct {
        const char* Text;
        const char* Problem;
    } cases[] = {
        {"[1, 2]", "expected an object, found array"},
        {R"({"money": 1.5})", "/money: expected a whole number, found 1.5"},
        {R"({"garbage": -1})", "/garbage: expected a whole number from 0 to 2147483647, found -1"},
        {R"({"money": 3000000000})", "/money: expected a whole number from -2147483648 to 2147483647"},
        {R"({"tiles": {}})", "/tiles: expected an array, found {}"},
        {R"({"tiles": [{"name": "a"}, {"locked": "yes"}]})", "/tiles/1/locked: expected true or false"},
        {R"({"bots": [{"position": [1, 2]}]})", "/bots/0/position: expected three numbers"},
        {R"({"ledger": {"moneySpent": "x"}})", "/ledger/moneySpent: expected a whole number"},
    };
    for (const auto& c : cases) {
        const ParsedRound parsed = FromText(c.Text);
        EXPECT_FALSE(parsed.Round.has_value()) << c.Text;
        // rfind with position 0 can match at the very start alone, so this tests for a prefix; the
        // message may go on after the expected part.
        EXPECT_EQ(parsed.Problem.rfind(c.Problem, 0), 0u) << c.Text << " gave: " << parsed.Problem;
    }
    // Missing fields keep their defaults; unknown ones are ignored.
    const ParsedRound sparse = FromText(R"({"money": 5, "comment": "hand-made"})");
    ASSERT_TRUE(sparse.Round.has_value()) << sparse.Problem;
    EXPECT_EQ(sparse.Round->Money, 5);
    EXPECT_TRUE(sparse.Round->Tiles.empty());
}

TEST(RoundArchive, WritesAreCountedAndARoundFromBeforeAClearIsRefused) {
    // The process id keeps test runs at the same time in separate folders; the folder is still
    // removed first, as an id can come round again.
    const auto folder =
        std::filesystem::temp_directory_path() / ("quorvel-archive-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    Engine::Prefs::PlatformRecordStore store(folder);
    RoundArchive archive(store);
    EXPECT_FALSE(archive.Load().has_value());
    EXPECT_FALSE(archive.LastWriteFrame().has_value());

    // The generation is read once and handed to both writes. Writing does not change it, so the
    // second write with the same number passes too.
    const std::uint64_t before = archive.Generation();
    ASSERT_TRUE(archive.Write(Filled(), before, 12));
    ASSERT_TRUE(archive.Write(Filled(), before, 15));
    EXPECT_EQ(archive.Writes(), 2);
    EXPECT_EQ(archive.LastWriteFrame(), 15);
    const auto loaded = archive.Load();
    ASSERT_TRUE(loaded.has_value());
    ExpectSame(*loaded, Filled());

    int saves = 0;
    // The callback refers to the local counter. Setting nullptr detaches it, after which SaveNow
    // does nothing and the count stays at 1.
    archive.SetSaveNow([&] { ++saves; });
    archive.SaveNow();
    archive.SetSaveNow(nullptr);
    archive.SaveNow();
    EXPECT_EQ(saves, 1);

    // Clearing drops the stored round and moves the archive to a new generation, so the number in
    // `before` no longer matches.
    ASSERT_TRUE(archive.Clear());
    EXPECT_FALSE(archive.Load().has_value());
    // The old round on its way out cannot undo the clearing; the new one can write.
    EXPECT_FALSE(archive.Write(Filled(), before, 16));
    EXPECT_FALSE(archive.Load().has_value());
    EXPECT_TRUE(archive.Write(SavedRound{}, archive.Generation(), 17));
    // Two writes before the clearing and one after: the refused one is not counted, and clearing
    // does not reset the count.
    EXPECT_EQ(archive.Writes(), 3);
    EXPECT_EQ(archive.Load()->Money, 0);
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace Modules::Quorvel::Save
