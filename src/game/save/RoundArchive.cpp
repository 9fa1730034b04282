/*
 * Keeps one round in the record store and decides who may read or replace it. Load takes a record
 * through a version check, migration and parsing, and sets it aside at the first step that fails.
 * Write accepts just the current generation, which Clear moves on.
 */
#include "src/game/save/RoundArchive.h"

#include "engine/core/Log.h"

namespace Modules::Quorvel::Save {

namespace {
constexpr const char* Tag = "<color=darkgreen>Save:</color> ";
}

// If the move fails, the record keeps its name, so a later Load meets it again unless a write has
// replaced it.
bool RoundArchive::SetAside(const std::string& why) {
    const bool moved = _store->SetAside(RecordName, SetAsideName);
    Engine::Core::Log::Warning(std::string(Tag) + "the saved round " + why + "; " +
                               (moved ? "it is kept as \"" + std::string(SetAsideName) + "\""
                                      : std::string("it could not be moved aside and is left as it is")) +
                               " and the level starts fresh");
    return moved;
}

std::optional<SavedRound> RoundArchive::Load() {
    auto record = _store->Read(RecordName);
    if (!record) return std::nullopt;
    if (record->Version > SavedRound::Version ||
        record->Version == Engine::Prefs::StoredRecord::UnknownVersion) {
        SetAside(record->Version == Engine::Prefs::StoredRecord::UnknownVersion
                     ? std::string("has no readable version")
                     : "is of version " + std::to_string(record->Version) + ", newer than this game reads (" +
                           std::to_string(SavedRound::Version) + ")");
        return std::nullopt;
    }
    std::string problem;
    // Records of the current version pass through here as well, not just older ones.
    if (!Migrate(record->Version, record->Data, problem)) {
        SetAside("cannot be used: " + problem);
        return std::nullopt;
    }
    ParsedRound parsed = FromText(record->Data);
    if (!parsed.Round) {
        SetAside("cannot be read (" + parsed.Problem + ")");
        return std::nullopt;
    }
    return std::move(parsed.Round);
}

bool RoundArchive::Write(const SavedRound& round, std::uint64_t generation, std::int64_t frame) {
    if (generation != _generation) return false;
    WriteText(round, _text);
    if (!_store->Write(RecordName, SavedRound::Version, _text)) return false;
    // Counted after the store has accepted the text, so the run report leaves out failed writes.
    ++_writes;
    _lastWriteFrame = frame;
    return true;
}

bool RoundArchive::Clear() {
    // Moves on whether or not the removal succeeds: a writer that started with generation 1 is
    // refused as soon as this becomes 2.
    ++_generation;
    return _store->Remove(RecordName);
}

} // namespace Modules::Quorvel::Save
