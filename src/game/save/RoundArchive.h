#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/prefs/IRecordStore.h"
#include "src/game/save/SavedRound.h"

namespace Modules::Quorvel::Save {

// The saved round in a record store, under the name "round", and what the run report tells of it.
// Made once by the application (it outlives every play scene) and found by the game as a runtime
// service.
//
// Load reads and checks the record: a record of an older version goes through Migrate; one that
// cannot be migrated, one of a newer version, and one that cannot be read are set aside as
// "round.set-aside" (kept for a person to look at, replacing an older one there) with a warning,
// and the level starts fresh.
//
// Writes of a round that began before the last Clear are refused: a New game is never undone by
// the old round saving itself on its way out.
class RoundArchive {
public:
    static constexpr std::string_view RecordName = "round";
    static constexpr std::string_view SetAsideName = "round.set-aside";

    // `store` must outlive the archive.
    explicit RoundArchive(Engine::Prefs::IRecordStore& store) : _store(&store) {}
    RoundArchive(const RoundArchive&) = delete;
    RoundArchive& operator=(const RoundArchive&) = delete;

    // The saved round to restore, or nullopt to start fresh (none, or one set aside).
    std::optional<SavedRound> Load();

    // Which round a writer belongs to: the generation at its start.
    std::uint64_t Generation() const { return _generation; }
    // Stores `round` in one step; `frame` is the frame number it was captured in. False when the
    // store could not keep it or `generation` is not the current one (nothing is written then).
    bool Write(const SavedRound& round, std::uint64_t generation, std::int64_t frame);
    // Removes the saved round and ends the current generation. False when the store could not
    // remove it (the round is still not restored by this process: writers of the old generation
    // stay refused).
    bool Clear();
    // Makes what was written survive a power loss (the store's Flush).
    bool Flush() { return _store->Flush(); }

    // The live round's save-now (set by the system that saves it, reset when it goes), for the
    // moments between frames when the round must be stored as it is: the application quitting or
    // taking its scenes down. Nothing happens without one.
    void SetSaveNow(std::function<void()> saveNow) { _saveNow = std::move(saveNow); }
    void SaveNow() {
        if (_saveNow) _saveNow();
    }
    // Asks for a write (and a flush) in the next run of the save system: the app is pausing, going
    // to the background or quitting. Platforms report that while a frame is being polled, so the
    // round is written at the end of that frame's game systems, once, like any other write.
    void RequestSave() { _saveRequested = true; }
    bool TakeSaveRequest() { return std::exchange(_saveRequested, false); }

    // For the run report.
    std::int64_t Writes() const { return _writes; }
    std::optional<std::int64_t> LastWriteFrame() const { return _lastWriteFrame; }

private:
    bool SetAside(const std::string& why);

    Engine::Prefs::IRecordStore* _store;
    std::uint64_t _generation = 1;
    std::int64_t _writes = 0;
    std::optional<std::int64_t> _lastWriteFrame;
    std::function<void()> _saveNow;
    bool _saveRequested = false;
    std::string _text; // the last body written: its buffer is reused by the next write
};

} // namespace Modules::Quorvel::Save
