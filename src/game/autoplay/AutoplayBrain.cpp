/*
 * Decides where the automatic player goes and when it gives up. Think keeps the current goal while
 * StillWorthIt holds and otherwise lets Choose pick one, Aim turns the goal into a point on the
 * ground, and a clock of the last progress ends goals that lead nowhere. A subject given up is
 * avoided for a while, so the next choice falls on something else. Progress is judged against
 * values stored by the previous Think, so the calls need consecutive views and a time that does
 * not run backwards.
 */
#include "src/game/autoplay/AutoplayBrain.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Modules::Quorvel::Autoplay {

using Engine::Core::Vector3;
using General::TileState;

const char* GoalName(Goal goal) {
    switch (goal) {
    case Goal::Idle:
        return "idle";
    case Goal::Collect:
        return "collect";
    case Goal::Sell:
        return "sell";
    case Goal::Buy:
        return "buy";
    case Goal::Storage:
        return "storage";
    }
    return "unknown";
}

namespace {

// Height is ignored, so a piece lying above or below the player's level is no farther away for it.
float FlatDistance(Vector3 a, Vector3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

bool ForSale(const TileSight& tile) {
    return tile.State == TileState::Empty && !tile.Locked;
}

// The point of the tile's inner square (its edge moved in by `margin`) nearest to `from`.
Vector3 StandPoint(const TileSight& tile, Vector3 from, float half, float margin) {
    // With half 2 and margin 0.5, inner is 1.5: for a tile at x = 10, a player at x = 14 is sent
    // to 11.5, while one at 10.5 is already within range and keeps that x. A margin larger than
    // the tile gives 0, which means the centre.
    const float inner = std::max(half - margin, 0.0f);
    return {std::clamp(from.x, tile.Position.x - inner, tile.Position.x + inner), from.y,
            std::clamp(from.z, tile.Position.z - inner, tile.Position.z + inner)};
}

bool Inside(const TileSight& tile, Vector3 at, float half, float margin) {
    // A little slack inside the stand square, so a player stopping at its border counts.
    const float inner = std::max(half - margin, 0.0f) + 0.05f;
    // With half 2 and margin 0.5 the limit is 1.55, so an offset of 1.53 counts as inside and 1.6
    // does not.
    return std::abs(at.x - tile.Position.x) <= inner && std::abs(at.z - tile.Position.z) <= inner;
}

} // namespace

bool AutoplayBrain::Avoids(Engine::Ecs::Entity subject, double now) const {
    for (const auto& avoided : _avoided)
        if (avoided.Subject == subject && avoided.Until > now) return true;
    return false;
}

const TileSight* AutoplayBrain::CheapestForSale(const FieldView& view, double now, int budget) const {
    const TileSight* best = nullptr;
    for (const auto& tile : view.Tiles) {
        // The budget is the money at hand for an ordinary purchase; Choose passes the largest int
        // in its last resort so that price excludes nothing.
        if (!ForSale(tile) || tile.Cost > budget || Avoids(tile.Entity, now)) continue;
        // Price decides first and distance only breaks ties: of tiles costing 30, 20 and 20, the
        // nearer of the two at 20 wins.
        if (best == nullptr || tile.Cost < best->Cost ||
            (tile.Cost == best->Cost &&
             FlatDistance(tile.Position, view.Player) < FlatDistance(best->Position, view.Player)))
            best = &tile;
    }
    return best;
}

const PieceSight* AutoplayBrain::NearestPiece(const FieldView& view, double now) const {
    const PieceSight* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (const auto& piece : view.Pieces) {
        const float distance = FlatDistance(piece.Position, view.Player);
        // The avoid list is searched only for a piece that would beat the best so far, and at
        // equal distance the earlier piece stays.
        if (distance < bestDistance && !Avoids(piece.Entity, now)) {
            best = &piece;
            bestDistance = distance;
        }
    }
    return best;
}

bool AutoplayBrain::WantsBot(const FieldView& view) const {
    return view.Bots < _tuning.MaxBots && view.Money >= view.BotPrice;
}

bool AutoplayBrain::WantsUpgrade(const FieldView& view) const {
    return !view.StorageAtLastLevel && view.Bots >= _tuning.UpgradeFromBots &&
           view.Money >= view.UpgradePrice;
}

const StorageSight* AutoplayBrain::StorageWorthVisiting(const FieldView& view, double now) const {
    const bool shopping = WantsBot(view) || WantsUpgrade(view);
    for (const auto& storage : view.Storages) {
        // The storage's entity must also be a visible tile, because Aim takes the standing point
        // from that tile and would otherwise fail at once.
        if (!storage.Usable || Avoids(storage.Entity, now) || view.FindTile(storage.Entity) == nullptr)
            continue;
        // With a visit threshold of 10 and a capacity of 6, six blocks are enough, so a small
        // storage that is full still gets a visit. Raising the capacity to at least 1 keeps a
        // capacity of 0 from bringing the threshold down to 0.
        const bool worthEmptying =
            storage.Blocks >= std::min(_tuning.StorageVisitBlocks, std::max(storage.Capacity, 1));
        if (shopping || worthEmptying) return &storage;
    }
    return nullptr;
}

// Keeping a goal takes less than starting it, which stops the player from switching back and
// forth. A sale begun with a full load goes on until the garbage is gone, and a storage visit
// continues while a single block is left, even below the threshold that started it.
bool AutoplayBrain::StillWorthIt(const FieldView& view) const {
    switch (_goal) {
    case Goal::Idle:
        return false;
    case Goal::Collect:
        return view.Garbage < view.Capacity && view.HasPiece(_subject);
    case Goal::Sell: {
        const TileSight* base = view.FindTile(_subject);
        return view.Garbage > 0 && base != nullptr && base->State == TileState::Ground && !base->Locked;
    }
    case Goal::Buy: {
        const TileSight* tile = view.FindTile(_subject);
        // The price is not compared here, since a purchase may be begun with less money than the
        // tile costs; it ends when the money runs out or the tile is no longer for sale.
        return tile != nullptr && ForSale(*tile) && view.Money > 0;
    }
    case Goal::Storage: {
        const StorageSight* storage = view.FindStorage(_subject);
        return storage != nullptr && storage->Usable &&
               (storage->Blocks > 0 || WantsBot(view) || WantsUpgrade(view));
    }
    }
    return false;
}

void AutoplayBrain::Begin(Goal goal, Engine::Ecs::Entity subject, double now) {
    _goal = goal;
    _subject = subject;
    // The largest float makes the first measured distance count as headway.
    _bestDistance = std::numeric_limits<float>::max();
    _lastProgress = now;
    _standing = false;
}

void AutoplayBrain::GiveUp(double now) {
    if (_goal != Goal::Idle) {
        // The subject is blocked until now plus AvoidSeconds. Idle has no subject, so it adds no
        // entry and does not count as giving up.
        _avoided.push_back({_subject, now + _tuning.AvoidSeconds});
        ++_giveUps;
    }
    _goal = Goal::Idle;
    _subject = {};
}

// The tests stand in order of priority and the first match wins: a full load is sold, early bots
// are bought, then come affordable tiles, storages, loose pieces and the sale of a partial load.
// Moving a test changes the play, not just its speed.
void AutoplayBrain::Choose(const FieldView& view, double now) {
    const TileSight* base = view.BaseTile();
    const bool canSell = base != nullptr && !Avoids(base->Entity, now);
    if (view.Capacity > 0 && view.Garbage >= view.Capacity && canSell)
        return Begin(Goal::Sell, base->Entity, now);
    if (view.Bots < _tuning.EarlyBots && WantsBot(view))
        if (const StorageSight* storage = StorageWorthVisiting(view, now))
            return Begin(Goal::Storage, storage->Entity, now);
    // The money test matters for a tile costing nothing: StillWorthIt drops a purchase at zero
    // money, so such a goal would be chosen anew on each call.
    if (const TileSight* tile = CheapestForSale(view, now, view.Money); tile != nullptr && view.Money > 0)
        return Begin(Goal::Buy, tile->Entity, now);
    if (const StorageSight* storage = StorageWorthVisiting(view, now))
        return Begin(Goal::Storage, storage->Entity, now);
    if (view.Garbage < view.Capacity)
        if (const PieceSight* piece = NearestPiece(view, now))
            return Begin(Goal::Collect, piece->Entity, now);
    if (view.Garbage > 0 && canSell) return Begin(Goal::Sell, base->Entity, now);
    // Nothing left to collect and nothing affordable: pay what there is into the cheapest tile.
    if (view.Money > 0)
        if (const TileSight* tile = CheapestForSale(view, now, std::numeric_limits<int>::max()))
            return Begin(Goal::Buy, tile->Entity, now);
    Begin(Goal::Idle, {}, now);
}

bool AutoplayBrain::Aim(const FieldView& view, Vector3& target, bool& standing) const {
    if (_goal == Goal::Collect) {
        for (const auto& piece : view.Pieces)
            if (piece.Entity == _subject) {
                target = piece.Position;
                // Pieces are walked to, never stood at: the goal ends once the piece leaves the
                // view or the load is full.
                standing = false;
                return true;
            }
        return false;
    }
    const TileSight* tile = view.FindTile(_subject);
    if (tile == nullptr) return false;
    target = StandPoint(*tile, view.Player, view.TileHalfSize, _tuning.StandMargin);
    standing = Inside(*tile, view.Player, view.TileHalfSize, _tuning.StandMargin);
    return true;
}

// Compares the view with the numbers stored at the end of the previous Think, so it must run
// before they are overwritten. A purchase pays off when either the money or the tile's remaining
// cost changes.
bool AutoplayBrain::StandingPaysOff(const FieldView& view) const {
    if (_goal == Goal::Sell) return view.Garbage < _lastGarbage;
    if (_goal == Goal::Storage) return view.Garbage > _lastGarbage || view.Money != _lastMoney;
    const TileSight* tile = view.FindTile(_subject);
    return view.Money != _lastMoney || (tile != nullptr && tile->Cost != _lastCost);
}

Order AutoplayBrain::Think(const FieldView& view, double now) {
    // Expired entries go first, before any choice below consults the list.
    std::erase_if(_avoided, [now](const Avoided& avoided) { return avoided.Until <= now; });
    if (!view.HasPlayer) {
        _goal = Goal::Idle;
        return {};
    }
    // Two tries: a goal given up this frame makes room for another one at once.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!StillWorthIt(view)) Choose(view, now);
        if (_goal == Goal::Idle) return {};

        Vector3 target;
        bool standing = false;
        if (!Aim(view, target, standing)) {
            GiveUp(now);
            continue;
        }
        if (standing) {
            // _standing still holds the previous call's value here, so the first frame of standing
            // restarts the clock. Later frames do so only when something was gained.
            if (!_standing || StandingPaysOff(view)) _lastProgress = now;
            _standing = true;
        } else {
            // Walking again after standing: measure the headway afresh.
            if (_standing) _bestDistance = std::numeric_limits<float>::max();
            _standing = false;
            const float distance = FlatDistance(view.Player, target);
            // With MinProgress 0.1 and a best of 5.0, a distance of 4.95 does not count and the
            // best stays 5.0. Slow steps therefore add up until the distance falls below 4.9.
            if (distance < _bestDistance - _tuning.MinProgress) {
                _bestDistance = distance;
                _lastProgress = now;
            }
        }
        const TileSight* tile = view.FindTile(_subject);
        _lastGarbage = view.Garbage;
        _lastMoney = view.Money;
        // A piece is looked up as a tile too and normally is none, so the stored cost is then 0;
        // Collect never reads it.
        _lastCost = tile != nullptr ? tile->Cost : 0;
        // Waiting on a tile and walking towards a target have separate limits, both measured from
        // the last progress.
        const double patience = _standing ? _tuning.StandSeconds : _tuning.StuckSeconds;
        if (now - _lastProgress > patience) {
            GiveUp(now);
            continue;
        }
        Order order{_goal, !_standing, target, _subject};
        if (_goal == Goal::Storage && _standing)
            if (const StorageSight* storage = view.FindStorage(_subject)) {
                // The bot comes first when both purchases are possible, and a button is named only
                // while the panel reports it ready.
                if (storage->BotButtonReady && WantsBot(view))
                    order.Button = Press::Bot;
                else if (storage->UpgradeButtonReady && WantsUpgrade(view))
                    order.Button = Press::Upgrade;
            }
        return order;
    }
    // Both tries ended in giving up, which leaves the goal Idle; the next call chooses afresh.
    return {};
}

} // namespace Modules::Quorvel::Autoplay
