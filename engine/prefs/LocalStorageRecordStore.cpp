#include "engine/prefs/LocalStorageRecordStore.h"

#include <emscripten/emscripten.h>

#include <climits>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/Log.h"

namespace {

// The JavaScript below is kept as written (clang-format would split === and !==).
// clang-format off
EM_JS(int, quorvel_records_available, (), {
    try {
        return typeof globalThis.localStorage === "object" && globalThis.localStorage !== null ? 1 : 0;
    } catch (e) {
        return 0;
    }
});

// The item's UTF-8 length, its text waiting in Module until copied; -1 when there is none or the
// storage cannot be read. (Copied in two steps: a helper that allocates on the wasm heap from
// JavaScript is in a binary only when some other part of it needs one.)
EM_JS(int, quorvel_records_get_size, (const char* nameText), {
    try {
        var value = globalThis.localStorage.getItem(UTF8ToString(nameText));
        if (value === null) return -1;
        Module.quorvelRecordRead = value;
        return lengthBytesUTF8(value);
    } catch (e) {
        return -1;
    }
});

EM_JS(void, quorvel_records_get_copy, (char* out, int size), {
    stringToUTF8(Module.quorvelRecordRead, out, size + 1);
    Module.quorvelRecordRead = undefined;
});

// 1 when written; 0 when the storage refused (quota, private mode): the old item stays then.
EM_JS(int, quorvel_records_set, (const char* nameText, const char* valueText), {
    try {
        globalThis.localStorage.setItem(UTF8ToString(nameText), UTF8ToString(valueText));
        return 1;
    } catch (e) {
        return 0;
    }
});

EM_JS(int, quorvel_records_remove, (const char* nameText), {
    try {
        globalThis.localStorage.removeItem(UTF8ToString(nameText));
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

std::optional<std::string> ItemText(const std::string& item) {
    const int size = quorvel_records_get_size(item.c_str());
    if (size < 0) return std::nullopt;
    std::string text(static_cast<std::size_t>(size), '\0');
    quorvel_records_get_copy(text.data(), size); // and the terminating zero, which the string has room for
    return text;
}

} // namespace

namespace Engine::Prefs {

LocalStorageRecordStore::LocalStorageRecordStore(const std::filesystem::path& folder) {
    if (folder.empty()) return;
    _prefix = folder.generic_string() + ":records/";
    _persistent = quorvel_records_available() != 0;
    if (!_persistent)
        Core::Log::Warning("no localStorage on this page: the saved round lasts until it closes", "records");
}

std::optional<StoredRecord> LocalStorageRecordStore::Read(std::string_view name) const {
    if (!_persistent) {
        const auto found = _memory.find(name);
        if (found == _memory.end()) return std::nullopt;
        return found->second;
    }
    auto found = ItemText(ItemName(name));
    if (!found) return std::nullopt;
    std::string text = std::move(*found);
    const auto parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_object() && parsed.contains("version") && parsed["version"].is_number_integer() &&
        parsed.contains("data") && parsed["data"].is_string()) {
        const auto version = parsed["version"].get<long long>();
        if (version >= INT_MIN + 1LL && version <= INT_MAX)
            return StoredRecord{static_cast<int>(version), parsed["data"].get<std::string>()};
    }
    return StoredRecord{StoredRecord::UnknownVersion, std::move(text)};
}

bool LocalStorageRecordStore::Refused(const char* what) {
    if (!_failing)
        Core::Log::Warning(std::string("localStorage refused to ") + what +
                               " (full or disabled); the previous "
                               "record stays",
                           "records");
    _failing = true;
    return false;
}

bool LocalStorageRecordStore::Write(std::string_view name, int version, std::string_view data) {
    if (!_persistent) {
        _memory.insert_or_assign(std::string(name), StoredRecord{version, std::string(data)});
        return false;
    }
    const nlohmann::json item = {{"version", version}, {"data", std::string(data)}};
    const std::string text = item.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (quorvel_records_set(ItemName(name).c_str(), text.c_str()) == 0) return Refused("save the record");
    _failing = false;
    return true;
}

bool LocalStorageRecordStore::Remove(std::string_view name) {
    if (!_persistent) {
        if (const auto found = _memory.find(name); found != _memory.end()) _memory.erase(found);
        return false;
    }
    if (quorvel_records_remove(ItemName(name).c_str()) == 0) return Refused("remove the record");
    return true;
}

bool LocalStorageRecordStore::SetAside(std::string_view name, std::string_view asideName) {
    if (!_persistent) {
        const auto found = _memory.find(name);
        if (found == _memory.end()) return false;
        StoredRecord record = std::move(found->second);
        _memory.erase(found);
        _memory.insert_or_assign(std::string(asideName), std::move(record));
        return false;
    }
    const auto text = ItemText(ItemName(name));
    if (!text) return true;
    // Copy first, then remove: a page closed in between keeps both, never neither.
    if (quorvel_records_set(ItemName(asideName).c_str(), text->c_str()) == 0)
        return Refused("set the record aside");
    if (quorvel_records_remove(ItemName(name).c_str()) == 0) return Refused("set the record aside");
    return true;
}

} // namespace Engine::Prefs
