#include "src/game/save/SavedRound.h"

#include <limits>

#include <nlohmann/json.hpp>

namespace Modules::Quorvel::Save {

namespace {

using Json = nlohmann::json;

const char* StateName(General::TileState state) {
    switch (state) {
    case General::TileState::Garbage:
        return "Garbage";
    case General::TileState::Empty:
        return "Empty";
    case General::TileState::Ground:
        return "Ground";
    }
    return "Garbage";
}

Json LedgerJson(const General::EconomyLedger& l) {
    return {{"piecesSpawned", l.PiecesSpawned},
            {"piecesCollected", l.PiecesCollected},
            {"blocksSold", l.BlocksSold},
            {"moneyEarned", l.MoneyEarned},
            {"moneySpent", l.MoneySpent},
            {"botBlocksMade", l.BotBlocksMade},
            {"blocksFromStorage", l.BlocksFromStorage}};
}

// Reads fields of one object; the first problem wins and names its JSON pointer.
class Reader {
public:
    explicit Reader(std::string& problem) : _problem(problem) {}

    bool Ok() const { return _problem.empty(); }

    const Json* Object(const Json& parent, const char* name, const std::string& path) {
        const auto it = parent.find(name);
        if (it == parent.end() || !Ok()) return nullptr;
        if (!it->is_object()) return Fail(path + "/" + name, "an object", *it);
        return &*it;
    }
    const Json* Array(const Json& parent, const char* name, const std::string& path) {
        const auto it = parent.find(name);
        if (it == parent.end() || !Ok()) return nullptr;
        if (!it->is_array()) return Fail(path + "/" + name, "an array", *it);
        return &*it;
    }
    template <class Int>
    void Integer(const Json& parent, const char* name, const std::string& path, Int& value,
                 std::int64_t min = 0) {
        const auto it = parent.find(name);
        if (it == parent.end() || !Ok()) return;
        const std::int64_t max = std::numeric_limits<Int>::max();
        if (!it->is_number_integer()) {
            Fail(path + "/" + name, "a whole number", *it);
            return;
        }
        const std::int64_t read = it->get<std::int64_t>();
        if (read < min || read > max) {
            Fail(path + "/" + name,
                 "a whole number from " + std::to_string(min) + " to " + std::to_string(max), *it);
            return;
        }
        value = static_cast<Int>(read);
    }
    void Bool(const Json& parent, const char* name, const std::string& path, bool& value) {
        const auto it = parent.find(name);
        if (it == parent.end() || !Ok()) return;
        if (!it->is_boolean()) {
            Fail(path + "/" + name, "true or false", *it);
            return;
        }
        value = it->get<bool>();
    }
    void Text(const Json& parent, const char* name, const std::string& path, std::string& value) {
        const auto it = parent.find(name);
        if (it == parent.end() || !Ok()) return;
        if (!it->is_string()) {
            Fail(path + "/" + name, "a text", *it);
            return;
        }
        value = it->get<std::string>();
    }
    void Position(const Json& parent, const char* name, const std::string& path,
                  Engine::Core::Vector3& value) {
        const auto it = parent.find(name);
        if (it == parent.end() || !Ok()) return;
        if (!it->is_array() || it->size() != 3 || !(*it)[0].is_number() || !(*it)[1].is_number() ||
            !(*it)[2].is_number()) {
            Fail(path + "/" + name, "three numbers", *it);
            return;
        }
        value = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
    }
    void State(const Json& parent, const char* name, const std::string& path, General::TileState& value) {
        std::string text;
        Text(parent, name, path, text);
        if (!Ok() || text.empty()) return;
        for (auto state :
             {General::TileState::Garbage, General::TileState::Empty, General::TileState::Ground}) {
            if (text == StateName(state)) {
                value = state;
                return;
            }
        }
        Fail(path + "/" + name, "\"Garbage\", \"Empty\" or \"Ground\"", Json(text));
    }
    const Json* Fail(const std::string& path, const std::string& expected, const Json& found) {
        if (Ok()) _problem = path + ": expected " + expected + ", found " + found.dump();
        return nullptr;
    }

private:
    std::string& _problem;
};

} // namespace

std::int64_t SavedRound::PiecesOnWater() const {
    std::int64_t pieces = 0;
    for (const auto& tile : Tiles)
        pieces += tile.Pieces;
    return pieces;
}

std::string ToText(const SavedRound& round) {
    Json tiles = Json::array();
    for (const auto& t : round.Tiles)
        tiles.push_back({{"name", t.Name},
                         {"state", StateName(t.State)},
                         {"cost", t.Cost},
                         {"locked", t.Locked},
                         {"pieces", t.Pieces}});
    Json storages = Json::array();
    for (const auto& s : round.Storages)
        storages.push_back({{"name", s.Name}, {"blocks", s.Blocks}});
    Json bots = Json::array();
    for (const auto& b : round.Bots)
        bots.push_back({{"position", {b.Position.x, b.Position.y, b.Position.z}},
                        {"blocks", b.Blocks},
                        {"pieces", b.Pieces},
                        {"routePointsLeft", b.RoutePointsLeft},
                        {"goesToStorage", b.GoesToStorage}});
    const Json body = {{"level", round.Level},
                       {"money", round.Money},
                       {"garbage", round.Garbage},
                       {"playerPieces", round.PlayerPieces},
                       {"storageLevel", round.StorageLevel},
                       {"botPriceIndex", round.BotPriceIndex},
                       {"tiles", std::move(tiles)},
                       {"storages", std::move(storages)},
                       {"bots", std::move(bots)},
                       {"ledger", LedgerJson(round.Ledger)}};
    return body.dump(-1, ' ', false, Json::error_handler_t::replace);
}

ParsedRound FromText(std::string_view text) {
    ParsedRound parsed;
    const Json body = Json::parse(text.begin(), text.end(), nullptr, false);
    if (body.is_discarded()) {
        parsed.Problem = "not JSON";
        return parsed;
    }
    if (!body.is_object()) {
        parsed.Problem = "expected an object, found " + std::string(body.type_name());
        return parsed;
    }
    SavedRound round;
    Reader r(parsed.Problem);
    const std::int64_t anyInt = std::numeric_limits<int>::min();
    r.Integer(body, "level", "", round.Level);
    r.Integer(body, "money", "", round.Money, anyInt); // money may be negative: no setter checks bounds
    r.Integer(body, "garbage", "", round.Garbage);
    r.Integer(body, "playerPieces", "", round.PlayerPieces);
    r.Integer(body, "storageLevel", "", round.StorageLevel);
    r.Integer(body, "botPriceIndex", "", round.BotPriceIndex);
    if (const Json* tiles = r.Array(body, "tiles", "")) {
        for (std::size_t i = 0; i < tiles->size() && r.Ok(); ++i) {
            const std::string path = "/tiles/" + std::to_string(i);
            const Json& item = (*tiles)[i];
            if (!item.is_object()) {
                r.Fail(path, "an object", item);
                break;
            }
            SavedTile tile;
            r.Text(item, "name", path, tile.Name);
            r.State(item, "state", path, tile.State);
            r.Integer(item, "cost", path, tile.Cost);
            r.Bool(item, "locked", path, tile.Locked);
            r.Integer(item, "pieces", path, tile.Pieces);
            round.Tiles.push_back(std::move(tile));
        }
    }
    if (const Json* storages = r.Array(body, "storages", "")) {
        for (std::size_t i = 0; i < storages->size() && r.Ok(); ++i) {
            const std::string path = "/storages/" + std::to_string(i);
            const Json& item = (*storages)[i];
            if (!item.is_object()) {
                r.Fail(path, "an object", item);
                break;
            }
            SavedPile pile;
            r.Text(item, "name", path, pile.Name);
            r.Integer(item, "blocks", path, pile.Blocks);
            round.Storages.push_back(std::move(pile));
        }
    }
    if (const Json* bots = r.Array(body, "bots", "")) {
        for (std::size_t i = 0; i < bots->size() && r.Ok(); ++i) {
            const std::string path = "/bots/" + std::to_string(i);
            const Json& item = (*bots)[i];
            if (!item.is_object()) {
                r.Fail(path, "an object", item);
                break;
            }
            SavedBot bot;
            r.Position(item, "position", path, bot.Position);
            r.Integer(item, "blocks", path, bot.Blocks);
            r.Integer(item, "pieces", path, bot.Pieces);
            r.Integer(item, "routePointsLeft", path, bot.RoutePointsLeft);
            r.Bool(item, "goesToStorage", path, bot.GoesToStorage);
            round.Bots.push_back(bot);
        }
    }
    if (const Json* ledger = r.Object(body, "ledger", "")) {
        auto& l = round.Ledger;
        r.Integer(*ledger, "piecesSpawned", "/ledger", l.PiecesSpawned);
        r.Integer(*ledger, "piecesCollected", "/ledger", l.PiecesCollected);
        r.Integer(*ledger, "blocksSold", "/ledger", l.BlocksSold);
        r.Integer(*ledger, "moneyEarned", "/ledger", l.MoneyEarned);
        r.Integer(*ledger, "moneySpent", "/ledger", l.MoneySpent);
        r.Integer(*ledger, "botBlocksMade", "/ledger", l.BotBlocksMade);
        r.Integer(*ledger, "blocksFromStorage", "/ledger", l.BlocksFromStorage);
    }
    if (r.Ok()) parsed.Round = std::move(round);
    return parsed;
}

bool Migrate(int version, std::string& /*text*/, std::string& problem) {
    // Version 1 is the first layout: no older one was ever written by this game. A later layout
    // adds its step here (version n to n + 1, applied in turn up to SavedRound::Version).
    if (version == SavedRound::Version) return true;
    problem = "no way to read a saved round of version " + std::to_string(version) +
              " (this game reads version " + std::to_string(SavedRound::Version) + ")";
    return false;
}

} // namespace Modules::Quorvel::Save
