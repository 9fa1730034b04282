#pragma once

#include <climits>
#include <optional>
#include <string>
#include <string_view>

namespace Engine::Prefs {

// One stored record: a text body (the caller's format) with the schema version it was written in.
struct StoredRecord {
    // A stored version that is no integer reads as this: no reader knows it.
    static constexpr int UnknownVersion = INT_MIN;

    int Version = 0;
    std::string Data;
};

// A store of whole records by name, beside the preferences (which keep their integer keys). Each
// Write replaces the named record in one atomic step: after the process is killed at any moment
// the store holds either the previous record or the new one, never a mix and never none. Writes
// are cheap enough for a frame; Flush (for the moments the app pauses or quits) makes them
// survive a power loss too. Reads go to storage (meant for start-up, not for every frame).
// Main thread only.
class IRecordStore {
public:
    virtual ~IRecordStore() = default;

    // The record stored under `name`, or nullopt when there is none.
    [[nodiscard]] virtual std::optional<StoredRecord> Read(std::string_view name) const = 0;
    // Replaces (or creates) the record. True once it is stored (it survives a kill of the process);
    // false when it could not be (the previous record stays, the caller may try again later).
    virtual bool Write(std::string_view name, int version, std::string_view data) = 0;
    // Deletes the record; true once the deletion is stored (also when there was none).
    virtual bool Remove(std::string_view name) = 0;
    // Moves the record under `name` to `asideName` (replacing what was there) in one step, so a
    // record no reader can use is kept for a person to look at instead of being overwritten.
    // True once stored; true and nothing done when there is no such record.
    virtual bool SetAside(std::string_view name, std::string_view asideName) = 0;
    // Makes everything stored so far survive a power loss; may take milliseconds. False when it
    // could not (or records live in memory only).
    virtual bool Flush() = 0;
    // False when records live in memory only (no usable storage) and Write cannot be durable.
    [[nodiscard]] virtual bool IsPersistent() const = 0;
};

} // namespace Engine::Prefs
