/*
 * Turns a saved round into JSON text and back. Writing goes field by field through TextWriter
 * straight into the caller's buffer, while reading parses the text with nlohmann and pulls fields
 * out through Reader. Both sides spell the key names separately, so a renamed or added field has
 * to be changed in both. Reading is all or nothing: the first problem found stops it and is
 * returned in place of the round, though a field that is simply absent keeps its default. Migrate
 * decides from the version number whether a text can be read at all.
 */
#include "src/game/save/SavedRound.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

namespace Modules::Quorvel::Save {

namespace {

using Json = nlohmann::json;

// Used for writing and for reading, so changing one of these texts makes existing saves with that
// state unreadable. A value outside the enum's three is written as "Garbage".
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

// Reads fields of one object; the first problem wins and names its JSON pointer.
class Reader {
public:
    // The string belongs to the caller and has to start empty, because an empty problem is what
    // counts as success.
    explicit Reader(std::string& problem) : _problem(problem) {}

    bool Ok() const { return _problem.empty(); }

    // Null means absent, wrong type or an earlier problem alike. Callers just skip the part, and
    // Ok tells whether it was an error.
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
    // Leaves the value alone when the field is absent, so its default stands. The upper limit
    // follows the target type: for an int, 2147483648 is refused instead of being cut down. A
    // number written as 5.0 is refused too, since the parser holds it as a float.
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
    // Takes exactly three numbers, whole or fractional, so [1, 0.5, 2] is read and [1, 2] is a
    // problem.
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
    // An absent or empty text keeps the default state. Anything else must match one of the names
    // exactly, including case: "ground" is a problem.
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
        // Wrapped in Json again so that the message shows the text in quotes, as it stood in the
        // file.
        Fail(path + "/" + name, "\"Garbage\", \"Empty\" or \"Ground\"", Json(text));
    }
    // Always returns null, which lets Object and Array report and leave in one statement. A cost
    // of -1 in the fourth tile gives a message that starts with "/tiles/3/cost: expected a whole
    // number from 0".
    const Json* Fail(const std::string& path, const std::string& expected, const Json& found) {
        if (Ok()) _problem = path + ": expected " + expected + ", found " + found.dump();
        return nullptr;
    }

private:
    std::string& _problem;
};

} // namespace

// Summed in 64 bits, so many tiles with large int counts do not overflow. RestoreRound takes this
// off PiecesSpawned.
std::int64_t SavedRound::PiecesOnWater() const {
    std::int64_t pieces = 0;
    for (const auto& tile : Tiles)
        pieces += tile.Pieces;
    return pieces;
}

namespace {

// The body's text, written straight into a buffer: the same characters as nlohmann's compact dump
// of the round as one JSON object (keys in byte order, as its object map keeps them; numbers as it
// prints them), so records written before read the same and the text of a round does not depend
// on which writer made it.
class TextWriter {
public:
    // Starts each text from nothing, so a caller can pass the same string again and again.
    explicit TextWriter(std::string& out) : _out(out) { _out.clear(); }

    void Raw(std::string_view text) { _out.append(text); }
    // Writes the key without escaping, so keys must be plain text with no quotes or backslashes.
    // Commas are left to the caller.
    void Key(std::string_view key) {
        _out.push_back('"');
        _out.append(key);
        _out.append("\":");
    }
    void Int(std::int64_t value) {
        // Room enough: the longest 64-bit value, -9223372036854775808, has 20 characters. to_chars
        // adds no terminator, so the end pointer sets the length.
        char buffer[24];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        _out.append(buffer, result.ptr);
    }
    void Bool(bool value) { _out.append(value ? "true" : "false"); }
    void Float(float value) {
        const double number = value; // the JSON value holds the float widened, as the dump did
        // JSON has no way to write infinity or NaN, and the library's dump also prints null for
        // them.
        if (!std::isfinite(number)) {
            _out.append("null");
            return;
        }
        char buffer[64];
        // Prints the widened value, so a float of 0.1 comes out as 0.10000000149011612, and
        // reading that back gives the same float.
        _out.append(buffer, nlohmann::detail::to_chars(buffer, buffer + sizeof buffer, number));
    }
    // A name like "Garbage 4,8" takes the short way, while one with a quote or an accented letter
    // takes the library's. The range test holds whether char is signed or not: bytes above 0x7f
    // come out negative or too large.
    void String(std::string_view text) {
        // Plain printable ASCII needs no escapes; anything else goes through the library's own
        // escaping (with invalid UTF-8 replaced), which the names of a level hardly ever need.
        const bool plain = std::all_of(text.begin(), text.end(),
                                       [](char c) { return c >= 0x20 && c < 0x7f && c != '"' && c != '\\'; });
        if (plain) {
            _out.push_back('"');
            _out.append(text);
            _out.push_back('"');
            return;
        }
        _out.append(Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace));
    }

private:
    std::string& _out;
};

// A new field has to go in at its sorted place, not at the end: blocksFromStorage stands before
// blocksSold because F sorts before S.
void WriteLedger(TextWriter& w, const General::EconomyLedger& l) {
    w.Raw("{");
    w.Key("blocksFromStorage");
    w.Int(l.BlocksFromStorage);
    w.Raw(",");
    w.Key("blocksSold");
    w.Int(l.BlocksSold);
    w.Raw(",");
    w.Key("botBlocksMade");
    w.Int(l.BotBlocksMade);
    w.Raw(",");
    w.Key("moneyEarned");
    w.Int(l.MoneyEarned);
    w.Raw(",");
    w.Key("moneySpent");
    w.Int(l.MoneySpent);
    w.Raw(",");
    w.Key("piecesCollected");
    w.Int(l.PiecesCollected);
    w.Raw(",");
    w.Key("piecesSpawned");
    w.Int(l.PiecesSpawned);
    w.Raw("}");
}

} // namespace

// The order of these calls is the order of the text. Capitals sort before small letters, which is
// why botPriceIndex precedes bots and storageLevel precedes storages.
void WriteText(const SavedRound& round, std::string& out) {
    TextWriter w(out);
    w.Raw("{");
    w.Key("botPriceIndex");
    w.Int(round.BotPriceIndex);
    w.Raw(",");
    w.Key("bots");
    w.Raw("[");
    for (std::size_t i = 0; i < round.Bots.size(); ++i) {
        const SavedBot& b = round.Bots[i];
        // The comma goes in front of each item but the first, so two bots give [{...},{...}] and
        // none gives [], with no trailing comma to remove.
        w.Raw(i == 0 ? "{" : ",{");
        w.Key("blocks");
        w.Int(b.Blocks);
        w.Raw(",");
        w.Key("goesToStorage");
        w.Bool(b.GoesToStorage);
        w.Raw(",");
        w.Key("pieces");
        w.Int(b.Pieces);
        w.Raw(",");
        w.Key("position");
        w.Raw("[");
        w.Float(b.Position.x);
        w.Raw(",");
        w.Float(b.Position.y);
        w.Raw(",");
        w.Float(b.Position.z);
        w.Raw("],");
        w.Key("routePointsLeft");
        w.Int(b.RoutePointsLeft);
        w.Raw("}");
    }
    w.Raw("],");
    w.Key("garbage");
    w.Int(round.Garbage);
    w.Raw(",");
    w.Key("ledger");
    WriteLedger(w, round.Ledger);
    w.Raw(",");
    w.Key("level");
    w.Int(round.Level);
    w.Raw(",");
    w.Key("money");
    w.Int(round.Money);
    w.Raw(",");
    w.Key("playerPieces");
    w.Int(round.PlayerPieces);
    w.Raw(",");
    w.Key("storageLevel");
    w.Int(round.StorageLevel);
    w.Raw(",");
    w.Key("storages");
    w.Raw("[");
    for (std::size_t i = 0; i < round.Storages.size(); ++i) {
        const SavedPile& p = round.Storages[i];
        w.Raw(i == 0 ? "{" : ",{");
        w.Key("blocks");
        w.Int(p.Blocks);
        w.Raw(",");
        w.Key("name");
        w.String(p.Name);
        w.Raw("}");
    }
    w.Raw("],");
    w.Key("tiles");
    w.Raw("[");
    for (std::size_t i = 0; i < round.Tiles.size(); ++i) {
        const SavedTile& t = round.Tiles[i];
        w.Raw(i == 0 ? "{" : ",{");
        w.Key("cost");
        w.Int(t.Cost);
        w.Raw(",");
        w.Key("locked");
        w.Bool(t.Locked);
        w.Raw(",");
        w.Key("name");
        w.String(t.Name);
        w.Raw(",");
        w.Key("pieces");
        w.Int(t.Pieces);
        w.Raw(",");
        w.Key("state");
        w.String(StateName(t.State));
        w.Raw("}");
    }
    w.Raw("]}");
}

// For a single text; a caller that writes often can keep one buffer and call WriteText.
std::string ToText(const SavedRound& round) {
    std::string text;
    WriteText(round, text);
    return text;
}

ParsedRound FromText(std::string_view text) {
    ParsedRound parsed;
    // The last argument turns exceptions off: broken or empty text comes back as a discarded
    // value, which is tested next.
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
    // Writes straight into parsed.Problem, so whatever the reader finds is already in the result.
    Reader r(parsed.Problem);
    const std::int64_t anyInt = std::numeric_limits<int>::min();
    // The empty path stands for the top object, so a problem here is named "/level".
    r.Integer(body, "level", "", round.Level);
    r.Integer(body, "money", "", round.Money, anyInt); // money may be negative: no setter checks bounds
    r.Integer(body, "garbage", "", round.Garbage);
    r.Integer(body, "playerPieces", "", round.PlayerPieces);
    r.Integer(body, "storageLevel", "", round.StorageLevel);
    r.Integer(body, "botPriceIndex", "", round.BotPriceIndex);
    if (const Json* tiles = r.Array(body, "tiles", "")) {
        // Stops after the first item with a problem. That item is still added, which does no harm
        // because the whole round is then dropped.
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
    // An absent list is no problem and leaves the round with no storages; the same goes for tiles
    // and bots.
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
    // The order of reading is free, unlike that of writing, since fields are looked up by name.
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
    // Hands the round over only when no field had a problem, so a half-read round never gets out.
    // The text {} passes and gives a round of defaults.
    if (r.Ok()) parsed.Round = std::move(round);
    return parsed;
}

// Accepts the current version alone and leaves the text as it is; a higher number is refused just
// like a lower one. The problem is set only on refusal.
bool Migrate(int version, std::string& /*text*/, std::string& problem) {
    // Version 1 is the first layout: no older one was ever written by this game. A later layout
    // adds its step here (version n to n + 1, applied in turn up to SavedRound::Version).
    if (version == SavedRound::Version) return true;
    problem = "no way to read a saved round of version " + std::to_string(version) +
              " (this game reads version " + std::to_string(SavedRound::Version) + ")";
    return false;
}

} // namespace Modules::Quorvel::Save
