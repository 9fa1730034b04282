/*
 * Keeps integer preferences in memory and stores them in the page's localStorage as decimal text
 * under a prefix made from the folder. The constructor loads the items under that prefix into
 * _values, which serves the reads. A change updates _values at once and is noted in _pending, or
 * in _clearPending for DeleteAll; Flush sends both to the JavaScript commit as one JSON batch. A
 * refused batch stays pending for the next Flush.
 */
#include "engine/prefs/LocalStoragePrefs.h"

#include <emscripten/emscripten.h>

#include <charconv>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace {

// JavaScript below: clang-format would split its === and !== operators.
// clang-format off
// localStorage, or null where there is none or it may not be used (node, disabled storage: its
// mere access throws then).
EM_JS(int, quorvel_prefs_available, (), {
    try {
        return typeof globalThis.localStorage === "object" && globalThis.localStorage !== null ? 1 : 0;
    } catch (e) {
        return 0;
    }
});

// The items under `prefix` as one JSON object {name without the prefix: value}; the text waits in
// Module until copied. -1 without storage.
EM_JS(int, quorvel_prefs_load_size, (const char* prefixText), {
    var prefix = UTF8ToString(prefixText);
    var items = {};
    try {
        var storage = globalThis.localStorage;
        for (var i = 0; i < storage.length; i++) {
            var name = storage.key(i);
            if (name !== null && name.startsWith(prefix))
                items[name.substring(prefix.length)] = storage.getItem(name);
        }
    } catch (e) {
        return -1;
    }
    Module.quorvelPrefsLoaded = JSON.stringify(items);
    return lengthBytesUTF8(Module.quorvelPrefsLoaded);
});

// Call it once after a quorvel_prefs_load_size that did not return -1: it uses up the text left
// there. The size leaves out the closing zero, so `out` needs room for size + 1 bytes.
EM_JS(void, quorvel_prefs_load_copy, (char* out, int size), {
    stringToUTF8(Module.quorvelPrefsLoaded, out, size + 1);
    Module.quorvelPrefsLoaded = undefined;
});

// Applies {"clear": bool, "set": {key: text}, "remove": [key]} under `prefix` in one go: 1 when all
// of it was written; 0 when the storage refused a part, after putting back what had been written.
EM_JS(int, quorvel_prefs_commit, (const char* prefixText, const char* opsText), {
    var prefix = UTF8ToString(prefixText);
    var ops = JSON.parse(UTF8ToString(opsText));
    var storage;
    try {
        storage = globalThis.localStorage;
    } catch (e) {
        return 0;
    }
    var undo = [];
    var change = function(name, value) {
        // The old value is noted before the write, so the undo list covers a write that throws. A
        // null marks an item that did not exist.
        undo.push([ name, storage.getItem(name) ]);
        if (value === null)
            storage.removeItem(name);
        else
            storage.setItem(name, value);
    };
    try {
        if (ops.clear) {
            // Names are gathered before anything is removed, because removing items while walking
            // them by index would skip some.
            var names = [];
            for (var i = 0; i < storage.length; i++) {
                var name = storage.key(i);
                if (name !== null && name.startsWith(prefix)) names.push(name);
            }
            names.forEach(function(name) { change(name, null); });
        }
        // Sets come after the clear, so values written after a DeleteAll survive it.
        Object.keys(ops.set).forEach(function(key) { change(prefix + key, ops.set[key]); });
        ops.remove.forEach(function(key) { change(prefix + key, null); });
        return 1;
    } catch (e) {
        // Undone from last to first because a clear and a set can touch the same item. If "5" was
        // cleared and then set to "7", the list holds "5", then null; going backwards removes the
        // "7" and then restores the "5".
        for (var j = undo.length - 1; j >= 0; j--) {
            try {
                if (undo[j][1] === null)
                    storage.removeItem(undo[j][0]);
                else
                    storage.setItem(undo[j][0], undo[j][1]);
            } catch (ignored) {
            }
        }
        return 0;
    }
});
// clang-format on

std::optional<int> ParseStoredInt(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be one number that fits an int: "42" gives 42, while "42px", "4.5", an
    // empty text and "99999999999" give nullopt.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

} // namespace

namespace Engine::Prefs {

LocalStoragePrefs::LocalStoragePrefs(const std::filesystem::path& folder) {
    // Without a folder there is no prefix to keep the items apart, so nothing is loaded and the
    // values live in memory only.
    if (folder.empty()) return;
    _prefix = folder.generic_string() + "/";
    if (!quorvel_prefs_available()) {
        Core::Log::Warning("no localStorage on this page: settings last until it closes", "prefs");
        return;
    }
    const int size = quorvel_prefs_load_size(_prefix.c_str());
    if (size < 0) {
        Core::Log::Warning("localStorage cannot be read: settings last until the page closes", "prefs");
        return;
    }
    // The copy also writes a closing zero, which lands on the string's own terminator.
    std::string text(static_cast<std::size_t>(size), '\0');
    quorvel_prefs_load_copy(text.data(), size);
    // Set as soon as the storage has been read: items that do not parse below must not keep later
    // changes from being stored.
    _persistent = true;
    const auto items = nlohmann::json::parse(text, nullptr, false);
    if (!items.is_object()) return;
    std::string ignored;
    for (const auto& [key, value] : items.items()) {
        const auto parsed = value.is_string() ? ParseStoredInt(value.get<std::string>()) : std::nullopt;
        if (parsed) {
            _values[key] = *parsed;
        } else {
            ignored += (ignored.empty() ? "\"" : ", \"") + _prefix + key + "\"";
        }
    }
    if (!ignored.empty())
        Core::Log::Warning("localStorage items that are not whole numbers were ignored (left as they are): " +
                               ignored,
                           "prefs");
}

LocalStoragePrefs::~LocalStoragePrefs() {
    // Last attempt to store pending changes; a failure here cannot be reported to the caller.
    Flush();
}

int LocalStoragePrefs::GetInt(std::string_view key, int defaultValue) const {
    const auto found = _values.find(key);
    return found == _values.end() ? defaultValue : found->second;
}

void LocalStoragePrefs::SetInt(std::string_view key, int value) {
    _values.insert_or_assign(std::string(key), value);
    // One entry per key, so the latest change wins: a SetInt after a DeleteKey replaces the
    // removal.
    _pending.insert_or_assign(std::string(key), value);
}

bool LocalStoragePrefs::HasKey(std::string_view key) const {
    return _values.find(key) != _values.end();
}

void LocalStoragePrefs::DeleteKey(std::string_view key) {
    const auto found = _values.find(key);
    if (found != _values.end()) _values.erase(found);
    // The removal is noted even when _values lacks the key, since storage may hold an item under
    // it that was ignored at load for not being a whole number.
    _pending.insert_or_assign(std::string(key), std::nullopt);
}

void LocalStoragePrefs::DeleteAll() {
    _values.clear();
    // Earlier changes no longer matter once everything under the prefix is cleared. Later ones
    // collect here again and are applied after the clear.
    _pending.clear();
    _clearPending = true;
}

bool LocalStoragePrefs::Flush() {
    if (!_persistent) return false;
    if (_pending.empty() && !_clearPending) return true;
    nlohmann::json ops = {
        {"clear", _clearPending}, {"set", nlohmann::json::object()}, {"remove", nlohmann::json::array()}};
    for (const auto& [key, value] : _pending) {
        if (value)
            ops["set"][key] = std::to_string(*value);
        else
            ops["remove"].push_back(key);
    }
    // With the replace handler, a key that is not valid UTF-8 gets replacement characters; the
    // default handler would throw.
    const std::string text = ops.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (quorvel_prefs_commit(_prefix.c_str(), text.c_str()) == 0) {
        // Warns once per run of failures; a successful commit resets the flag.
        if (!_flushFailing)
            Core::Log::Warning("localStorage refused the settings (full or disabled); they stay pending",
                               "prefs");
        _flushFailing = true;
        return false;
    }
    _pending.clear();
    _clearPending = false;
    _flushFailing = false;
    return true;
}

} // namespace Engine::Prefs
