/*
 * Restores the saved round into a newly spawned level and afterwards decides in each run whether
 * the live round should be written. Init takes the archive's generation and a first snapshot;
 * saving then waits until RestoreSpawnedLevel has run and the level has settled. Run compares
 * small fingerprints of the round and captures it in full just for an actual write. SaveNow,
 * reached through the archive's callback, skips the triggers of Run.
 */
#include "src/game/save/RoundSaveSystem.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Runtime.h"
#include "src/game/save/RoundArchive.h"
#include "src/player_level/ProgressionInfo.h"

namespace Modules::Quorvel::Save {

namespace {
constexpr const char* Tag = "<color=darkgreen>Save:</color> ";

// A counter added to the ledger must be compared here too, or a change in it alone would pass as
// no change.
bool SameLedger(const General::EconomyLedger& a, const General::EconomyLedger& b) {
    return a.PiecesSpawned == b.PiecesSpawned && a.PiecesCollected == b.PiecesCollected &&
           a.BlocksSold == b.BlocksSold && a.MoneyEarned == b.MoneyEarned && a.MoneySpent == b.MoneySpent &&
           a.BotBlocksMade == b.BotBlocksMade && a.BlocksFromStorage == b.BlocksFromStorage;
}
} // namespace

// Equal fingerprints mean there is nothing new to write, so a change outside these fields does not
// cause a save by itself.
bool RoundSaveSystem::Fingerprint::operator==(const Fingerprint& other) const {
    return Level == other.Level && Money == other.Money && Garbage == other.Garbage &&
           StorageLevel == other.StorageLevel && BotPriceIndex == other.BotPriceIndex &&
           SameLedger(Ledger, other.Ledger) && Bots == other.Bots;
}

RoundSaveSystem::Fingerprint RoundSaveSystem::Read() const {
    Fingerprint now;
    now.Level = Modules::PlayerLevel::ProgressionInfo::CurrentLevel;
    now.Money = _gameData->Money();
    now.Garbage = _gameData->Garbage();
    now.StorageLevel = _gameData->CurrentStorageLevel();
    now.BotPriceIndex = _gameData->CurrentBotPriceIndex();
    now.Ledger = _gameData->Ledger();
    now.Bots = _world->GetFilter<Engine::Ecs::Inc<General::Bot>>().Count();
    return now;
}

std::int64_t RoundSaveSystem::Frame() const {
    return _runtime->GetClock().FrameCount();
}

double RoundSaveSystem::Now() const {
    return _runtime->GetClock().UnscaledTimeAsDouble();
}

void RoundSaveSystem::Init() {
    _archive = _runtime->Services().Get<RoundArchive>();
    if (_archive == nullptr) return;
    // Taken once at the start: after a Clear the archive's number differs, and writes from this
    // system are refused.
    _generation = _archive->Generation();
    _previousFrame = Read();
    _lastWriteTime = Now();
    _archive->SetSaveNow([this] { SaveNow(); });
}

// Run and SaveNow capture nothing until the restore was attempted and no level request, asset load
// or scene load is pending.
bool RoundSaveSystem::LevelSettled() const {
    return _levelRestored && _levelRequests->IsEmpty() && _levelAssetsLoading->IsEmpty() &&
           _levelScenesLoading->IsEmpty();
}

void RoundSaveSystem::RestoreSpawnedLevel() {
    if (_levelRestored) return;
    // Set before the archive is looked at, so a fresh start also counts as restored and saving can
    // begin.
    _levelRestored = true;
    if (_archive == nullptr) return;
    const int level = Modules::PlayerLevel::ProgressionInfo::CurrentLevel;
    if (auto round = _archive->Load()) {
        // Levels are stored from zero and reported from one: a stored 2 appears in the warning as
        // level 3.
        if (round->Level != level) {
            Engine::Core::Log::Warning(std::string(Tag) + "the saved round is of level " +
                                       std::to_string(round->Level + 1) + ", not of level " +
                                       std::to_string(level + 1) + "; level " + std::to_string(level + 1) +
                                       " starts fresh");
        } else {
            _restore = RestoreRound(*round, *_world, *_gameData, *_config, *_runtime);
            // A mismatch is only reported; whatever was restored stays in the level.
            if (!_restore.Fits())
                Engine::Core::Log::Warning(std::string(Tag) + "the saved round does not fit level " +
                                           std::to_string(level + 1) + " any more: " + _restore.Mismatch());
            // The restored state counts as already written, so nothing is saved until something
            // changes.
            _written = Read();
        }
    }
    _previousFrame = Read();
    _lastWriteTime = Now();
}

bool RoundSaveSystem::Write(const Fingerprint& now) {
    // A tile opened by the restore is open in what is written, even before the first frame.
    FinishRestore(_restore);
    CaptureRound(*_world, *_gameData, _capture, _scratch);
    // On failure the fingerprint and times stay as they were, so a write that was due is tried
    // again in the next run.
    if (!_archive->Write(_capture, _generation, Frame())) return false;
    _written = now;
    _lastWriteFrame = Frame();
    _lastWriteTime = Now();
    return true;
}

void RoundSaveSystem::Run() {
    FinishRestore(_restore);
    if (_archive == nullptr || !LevelSettled()) return;
    const Fingerprint now = Read();
    const Fingerprint before = _previousFrame;
    _previousFrame = now;
    // Taken after the check for a settled level, so a request made during loading waits until the
    // level is ready.
    const bool pausing = _archive->TakeSaveRequest();
    if (_written && now == *_written) {
        if (pausing) _archive->Flush(); // what the last write left unsynced
        _lastWriteTime = Now();         // unchanged rounds do not wait: the next change counts from here
        return;
    }
    // Allows one write per frame number, counting one made by SaveNow.
    if (Frame() == _lastWriteFrame) return;
    if (pausing) {
        Write(now);
        _archive->Flush();
        return;
    }

    // With nothing written yet, sales are measured against a default ledger.
    const General::EconomyLedger& saved = _written ? _written->Ledger : General::EconomyLedger{};
    const bool purchase = !_tilesBought->IsEmpty() || !_upgrades->IsEmpty();
    const bool sold =
        now.Ledger.BlocksSold != saved.BlocksSold || now.Ledger.MoneyEarned != saved.MoneyEarned;
    // Holds back the write while sales go on. With 10 blocks sold in the last save and runs
    // reading 11, 12 and 12, the first two see a change from the run before and wait; the third
    // sees none and writes.
    const bool selling = now.Ledger.BlocksSold != before.Ledger.BlocksSold ||
                         now.Ledger.MoneyEarned != before.Ledger.MoneyEarned;
    const bool levelChanged = _written && now.Level != _written->Level;
    // Catches what the other conditions leave out, such as a change in garbage alone or a sale
    // that never pauses.
    const bool due = Now() - _lastWriteTime >= SaveEverySeconds;
    if (purchase || (sold && !selling) || levelChanged || due) Write(now);
}

// True also when the last written round already matches; false without an archive, before the
// level has settled or when the write fails.
bool RoundSaveSystem::SaveNow() {
    if (_archive == nullptr || !LevelSettled()) return false;
    const Fingerprint now = Read();
    if (_written && now == *_written) return true;
    return Write(now);
}

// The callback captures this system's address, so it has to be withdrawn before the system is
// gone.
void RoundSaveSystem::Destroy() {
    // No last write here: the level's objects may already be gone, and a round captured without
    // them would lose its tiles. The application saves before it takes the scenes down.
    if (_archive != nullptr) _archive->SetSaveNow(nullptr);
    _archive = nullptr;
}

} // namespace Modules::Quorvel::Save
