/*
 * Loads content documents from one asset folder and shares the results. A path is checked and
 * normalised first, and the outcome is the key for two caches: _parsed holds the JSON, _assets the
 * prefabs and configs built from it. LoadEntryFrom is the centre: it looks in _assets, refuses
 * cycles and known failures, then calls BuildEntry, which leads back to LoadEntryFrom for
 * documents referenced by path. Scenes are activated in a scene the caller gives and are not kept
 * as assets. Both caches hand out shared pointers, and the unloading code frees what the cache
 * alone still holds.
 */
#include "engine/scene/DocumentStore.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/scene/BuildList.h"
#include "engine/scene/DocumentBuilder.h"
#include "engine/scene/DocumentReader.h"
#include "engine/scene/Runtime.h"

namespace Engine::Scene {

namespace fs = std::filesystem;
using Detail::AssetEntry;
using Detail::AssetKind;
using Detail::AssetRefKind;

namespace {

// Compares element by element, not as text, so /data/assets2 is not taken to be inside
// /data/assets. Both paths should be canonical already, because links and ".." are not resolved
// here.
bool IsInside(const fs::path& root, const fs::path& path) {
    auto r = root.begin();
    auto p = path.begin();
    for (; r != root.end(); ++r, ++p) {
        if (p == path.end() || *r != *p) {
            // A trailing empty element ("dir/") matches the end.
            return r->empty() && std::next(r) == root.end();
        }
    }
    return true;
}

std::string KindName(const AssetRefKind& kind) {
    return kind.Prefab ? "prefab" : kind.TargetName;
}

} // namespace

DocumentStore::LoadRound::~LoadRound() {
    // Rounds nest when a document loads the ones it references. The record of failures lasts until
    // the outermost round ends, so a broken document referred to several times is listed in full
    // just once, and a later round may try it again.
    if (--_store._roundDepth == 0) {
        _store._failed.clear();
    }
}

DocumentStore::DocumentStore(Runtime& runtime, fs::path root) : _runtime(runtime), _root(std::move(root)) {
    std::error_code error;
    // _root stays as given, for opening files and for messages, while the canonical form has its
    // links resolved and serves the comparison in PathError. The store then registers itself as a
    // service, which the destructor undoes.
    _canonicalRoot = fs::weakly_canonical(fs::absolute(_root, error), error);
    _runtime.Services().Set<DocumentStore>(this);
}

DocumentStore::~DocumentStore() {
    // Templates are destroyed before the holder object. An entry that others still share lives on
    // after the clear, but without its template and ids.
    for (auto& [path, entry] : _assets) {
        FreeEntry(*entry);
    }
    _assets.clear();
    if (GameObject* holder = _holder.Get()) {
        _runtime.DestroyImmediate(*holder);
    }
    // Another store may have registered since, and its registration must stay.
    if (_runtime.Services().Get<DocumentStore>() == this) {
        _runtime.Services().Set<DocumentStore>(nullptr);
    }
}

// ---- Paths ----

std::string DocumentStore::PathError(std::string_view path, std::string& normalised) const {
    // Returns an empty string for a good path and otherwise the error. Empty and "." elements are
    // dropped, so "levels//./a.json" becomes "levels/a.json", the one spelling used as cache key.
    // normalised is also filled when the later checks on the disk fail, so that messages can use
    // it.
    normalised.clear();
    if (path.empty()) {
        return "the path is empty";
    }
    if (path.find('\0') != std::string_view::npos) {
        return "the path contains a NUL character";
    }
    if (path.find('\\') != std::string_view::npos) {
        return "the path \"" + std::string(path) + "\" contains \"\\\"; write paths with \"/\"";
    }
    const fs::path written{std::string(path)};
    if (written.has_root_path()) {
        return "\"" + std::string(path) + "\" is an absolute path; paths are relative to the asset folder";
    }
    for (const fs::path& part : written) {
        const std::string text = part.string();
        // Refused outright, even where the result would stay in the folder, as in "a/../b.json".
        if (text == "..") {
            return "\"" + std::string(path) + "\" leaves the asset folder (\"..\")";
        }
        if (text.empty() || text == ".") {
            continue;
        }
        if (!normalised.empty()) {
            normalised += '/';
        }
        normalised += text;
    }
    if (normalised.empty()) {
        return "\"" + std::string(path) + "\" names the asset folder itself, not a document";
    }
    std::error_code error;
    const fs::path full = _root / normalised;
    const fs::file_status status = fs::status(full, error);
    if (error || !fs::exists(status)) {
        return "no document at " + normalised;
    }
    // Links may point anywhere; the file they reach must still be inside the folder.
    const fs::path real = fs::weakly_canonical(full, error);
    if (error || !IsInside(_canonicalRoot, real)) {
        return normalised + " leads outside the asset folder";
    }
    if (!fs::is_regular_file(status)) {
        return normalised + " is not a file";
    }
    return {};
}

DocumentResult<std::string> DocumentStore::NormalisePath(std::string_view path) const {
    std::string normalised;
    std::string error = PathError(path, normalised);
    if (!error.empty()) {
        return DocumentProblems{{DisplayPath(normalised.empty() ? path : std::string_view(normalised)), "", error}};
    }
    return normalised;
}

// Works on the text alone, so it also serves for paths that do not exist. With the root "assets",
// "levels/a.json" gives "assets/levels/a.json".
std::string DocumentStore::DisplayPath(std::string_view path) const {
    return (_root / fs::path(std::string(path))).lexically_normal().generic_string();
}

// ---- Documents ----

DocumentResult<std::shared_ptr<const Json>> DocumentStore::Parse(std::string_view path) {
    // The path check runs even when the document is cached, so a file deleted in the meantime is
    // an error. Different spellings of a path share one cached document, and failures are not
    // cached here.
    auto normalised = NormalisePath(path);
    if (!normalised) {
        return normalised.TakeProblems();
    }
    const std::string& key = normalised.Value();
    if (auto it = _parsed.find(key); it != _parsed.end()) {
        return it->second;
    }
    const std::string file = DisplayPath(key);
    std::error_code error;
    const std::uintmax_t size = fs::file_size(_root / key, error);
    if (error) {
        return DocumentProblems{{file, "", "cannot read the file: " + error.message()}};
    }
    // The size is checked before the buffer is made, so that an oversized file costs no memory.
    if (size > MaxDocumentBytes) {
        return DocumentProblems{{file, "", "the file has " + std::to_string(size) + " bytes, more than the " +
                                               std::to_string(MaxDocumentBytes) + " a document may have"}};
    }
    std::ifstream in(_root / key, std::ios::binary);
    std::string text(static_cast<std::size_t>(size), '\0');
    // Fails if the file could not be opened or has become shorter since its size was read. An
    // empty file passes and is left to ParseJson.
    if (!in.read(text.data(), static_cast<std::streamsize>(size))) {
        return DocumentProblems{{file, "", "cannot read the file"}};
    }
    auto parsed = ParseJson(text, file);
    if (!parsed) {
        return parsed.TakeProblems();
    }
    auto shared = std::make_shared<const Json>(std::move(parsed).Value());
    _parsed.emplace(key, shared);
    return shared;
}

DocumentResult<std::string> DocumentStore::TypeOf(std::string_view path) {
    auto parsed = Parse(path);
    if (!parsed) {
        return parsed.TakeProblems();
    }
    const Json& document = *parsed.Value();
    const std::string file = DisplayPath(NormalisePath(path).Value());
    if (!document.is_object()) {
        return DocumentProblems{{file, "", "expected a document object with a \"type\", found " + DescribeJson(document)}};
    }
    auto type = document.find("type");
    if (type == document.end()) {
        return DocumentProblems{{file, "", "missing field \"type\" (\"Scene\", \"Prefab\", \"Manifest\" or a config type)"}};
    }
    if (!type->is_string()) {
        return DocumentProblems{{file, "/type", "expected a document type name, found " + DescribeJson(*type)}};
    }
    return type->get<std::string>();
}

// ---- Assets ----

bool DocumentStore::IsLoaded(std::string_view path) const {
    return _assets.find(path) != _assets.end();
}

Transform& DocumentStore::Holder() {
    // Made at first use and then reused; if _holder yields no object, a new one is created.
    if (GameObject* holder = _holder.Get()) {
        return holder->GetTransform();
    }
    GameObject& holder = _runtime.CreateTemplate("[Documents]");
    _holder = &holder;
    return holder.GetTransform();
}

void DocumentStore::FreeEntry(AssetEntry& entry) {
    if (GameObject* original = entry.Template.Get()) {
        _runtime.DestroyImmediate(*original);
    }
    entry.Template.Reset();
    entry.Ids.clear();
    // The config object itself goes with the last reference to the entry.
}

// The result of PathError can be ignored, since LoadEntryFrom checks the path again and reports
// the error. Here the call just yields a name for the message, and the empty pointer marks a load
// that no other document asked for.
DocumentResult<std::shared_ptr<const AssetEntry>> DocumentStore::LoadEntry(std::string_view path,
                                                                            const AssetRefKind& kind) {
    std::string normalised;
    PathError(path, normalised);
    return LoadEntryFrom(path, &kind, DisplayPath(normalised.empty() ? path : std::string_view(normalised)), "");
}

// The order of the steps matters: a finished entry is answered from _assets, a key on the _loading
// stack is a cycle, and a key in _failed is refused briefly, all before parsing. Without the cycle
// check, two documents that refer to each other would recurse without end.
DocumentResult<std::shared_ptr<const AssetEntry>> DocumentStore::LoadEntryFrom(std::string_view path,
                                                                                const AssetRefKind* kind,
                                                                                const std::string& fromFile,
                                                                                const std::string& fromPointer) {
    LoadRound round(*this);
    std::string key;
    if (std::string error = PathError(path, key); !error.empty()) {
        return DocumentProblems{{fromFile, fromPointer, error}};
    }
    // Returns an empty string if the entry suits the caller. A null kind takes anything; otherwise
    // prefab must meet prefab, and a config must be one that kind accepts.
    auto accepts = [&](const AssetEntry& entry) -> std::string {
        if (kind == nullptr) {
            return {};
        }
        if (kind->Prefab != (entry.Kind == AssetKind::Prefab) ||
            (!kind->Prefab && (entry.Config == nullptr || !kind->Accepts(*entry.Config)))) {
            const std::string found = entry.Kind == AssetKind::Prefab ? "a prefab" : "a " + entry.ConfigTypeName;
            return "expected a " + KindName(*kind) + " document, found " + key + " (" + found + ")";
        }
        return {};
    };

    if (auto it = _assets.find(key); it != _assets.end()) {
        if (std::string error = accepts(*it->second); !error.empty()) {
            return DocumentProblems{{fromFile, fromPointer, error}};
        }
        return std::shared_ptr<const AssetEntry>(it->second);
    }
    // _loading lists the documents being built, outermost first. If a.json refers to b.json and
    // b.json back to a.json, the message shows "a.json -> b.json -> a.json".
    if (auto cycle = std::find(_loading.begin(), _loading.end(), key); cycle != _loading.end()) {
        std::string chain;
        for (auto it = cycle; it != _loading.end(); ++it) {
            chain += *it + " -> ";
        }
        return DocumentProblems{{fromFile, fromPointer, "reference cycle: " + chain + key}};
    }
    if (_failed.find(key) != _failed.end()) {
        return DocumentProblems{{fromFile, fromPointer, key + " has errors (listed above)"}};
    }

    auto parsed = Parse(key);
    // A scene or the manifest referenced as an asset: the reference is wrong, not the document
    // (which may be a perfectly good scene), so the problem goes on the reference alone.
    if (parsed && !fromPointer.empty() && parsed.Value()->is_object()) {
        const auto type = parsed.Value()->find("type");
        if (type != parsed.Value()->end() && type->is_string() && (*type == "Scene" || *type == "Manifest")) {
            const std::string wanted =
                kind != nullptr ? "a " + KindName(*kind) : std::string("a prefab or a config");
            return DocumentProblems{
                {fromFile, fromPointer,
                 "expected " + wanted + " document, found " + key + " (a " + type->get<std::string>() +
                     (*type == "Scene" ? "; scenes load by name through the manifest)" : ")")}};
        }
    }
    auto built = [&]() -> DocumentResult<std::shared_ptr<AssetEntry>> {
        if (!parsed) {
            return parsed.TakeProblems();
        }
        // The key is on the stack just while BuildEntry runs, because loads nested in it look
        // there for cycles.
        _loading.push_back(key);
        auto result = BuildEntry(key, *parsed.Value(), parsed.Value());
        _loading.pop_back();
        return result;
    }();
    if (!built) {
        // Later references in the same round get the short message instead of the whole list
        // again. A load on behalf of a reference adds one more problem, so the referring document
        // also shows where it failed.
        _failed.emplace(key, true);
        DocumentProblems problems = built.TakeProblems();
        if (!fromPointer.empty()) {
            problems.push_back({fromFile, fromPointer, key + " has errors"});
        }
        return problems;
    }
    std::shared_ptr<AssetEntry> entry = std::move(built).Value();
    if (std::string error = accepts(*entry); !error.empty()) {
        // Built but not what this reference wants: keep it for those that do.
        _assets.emplace(key, entry);
        return DocumentProblems{{fromFile, fromPointer, error}};
    }
    _assets.emplace(key, entry);
    return std::shared_ptr<const AssetEntry>(entry);
}

DocumentResult<std::shared_ptr<AssetEntry>> DocumentStore::BuildEntry(const std::string& path, const Json& document,
                                                                      const std::shared_ptr<const Json>& shared) {
    const std::string file = DisplayPath(path);
    std::string type;
    if (document.is_object()) {
        if (auto it = document.find("type"); it != document.end() && it->is_string()) {
            type = it->get<std::string>();
        }
    }
    if (type.empty()) {
        return DocumentProblems{
            {file, "", "expected a document object with a \"type\" naming a prefab or a config type"}};
    }
    auto entry = std::make_shared<AssetEntry>();
    entry->Path = path;
    if (type == "Prefab") {
        Detail::ObjectDocumentBuilder builder(*this, path, shared, Detail::ObjectDocumentBuilder::Kind::Prefab);
        // SIZE_MAX sets no practical limit, so the whole document is built in one call. The
        // template is taken after Failed() has been ruled out.
        builder.BuildSome(SIZE_MAX);
        builder.Finish();
        if (builder.Failed()) {
            return builder.TakeProblems();
        }
        entry->Kind = AssetKind::Prefab;
        entry->Template = builder.TakeTemplate(entry->Ids);
        return entry;
    }
    if (type == "Scene" || type == "Manifest") {
        return DocumentProblems{{file, "/type", "a " + type + " document is not an asset (expected a prefab or a config)"}};
    }
    const ConfigAssetType* configType = _configTypes.Find(type);
    if (configType == nullptr) {
        return DocumentProblems{{file, "/type", "unknown document type \"" + type + "\"" +
                                                    Detail::Suggestion(type, _configTypes.Names()) +
                                                    " (expected Scene, Prefab, Manifest or a registered config type)"}};
    }
    // The reader gets no resolver, so a config that refers to an object by id is reported as a
    // problem. Fields the document leaves out keep what Create() gave them, and "type" is reserved
    // because it picks the config type and is not read as a field.
    DocumentProblems problems;
    Detail::DocumentReader reader(*this, file, problems);
    std::unique_ptr<ConfigAsset> asset = configType->Create();
    reader.ReadFields(document, configType->Fields, type, configType->Described(*asset), "", {"type"});
    if (!problems.empty()) {
        return problems;
    }
    asset->_assetPath = path;
    asset->_loadedBy = &_runtime;
    entry->Kind = AssetKind::Config;
    entry->ConfigTypeName = type;
    entry->Config = std::move(asset);
    return entry;
}

DocumentResult<Scene> DocumentStore::LoadSceneInto(std::string_view path, Scene scene) {
    LoadRound round(*this);
    auto parsed = Parse(path);
    if (!parsed) {
        return parsed.TakeProblems();
    }
    Detail::ObjectDocumentBuilder builder(*this, NormalisePath(path).Value(), parsed.Value(),
                                          Detail::ObjectDocumentBuilder::Kind::Scene);
    // The scene is not handed to the builder until ActivateIn, which runs after the whole document
    // has been built without problems. A document with errors thus does not end up half activated.
    builder.BuildSome(SIZE_MAX);
    builder.Finish();
    if (builder.Failed()) {
        return builder.TakeProblems();
    }
    if (!scene.IsLoaded()) {
        return DocumentProblems{{DisplayPath(path), "", "the scene to load into is not loaded"}};
    }
    builder.ActivateIn(scene);
    return scene;
}

// Builds a document for the sake of its problems; an empty list means that none were found. The
// round spans the whole check, so nested loads share one record of failures. Prefabs and configs
// that build stay in _assets afterwards.
DocumentProblems DocumentStore::Check(std::string_view path) {
    LoadRound round(*this);
    auto type = TypeOf(path);
    if (!type) {
        return type.TakeProblems();
    }
    const std::string key = NormalisePath(path).Value();
    if (type.Value() == "Scene") {
        Detail::ObjectDocumentBuilder builder(*this, key, Parse(key).Value(), Detail::ObjectDocumentBuilder::Kind::Scene);
        builder.BuildSome(SIZE_MAX);
        builder.Finish();
        return builder.TakeProblems(); // the builder destroys what it made
    }
    if (type.Value() == "Manifest") {
        auto list = BuildList::Load(*this, key, /*checkTargets*/ true);
        return list ? DocumentProblems{} : list.TakeProblems();
    }
    // Problems of what it references are reported by those documents' own checks too; repeats are
    // harmless (the checker prints each line once).
    auto entry = LoadEntryFrom(key, nullptr, DisplayPath(key), "");
    return entry ? DocumentProblems{} : entry.TakeProblems();
}

// ---- Memory ----

std::size_t DocumentStore::UnloadUnusedAssets() {
    // A use count of 1 means that the cache is the sole holder. Freeing one entry may release
    // another that the loop has already passed, so it repeats until a pass frees nothing: if A
    // comes first and B holds A, the first pass frees B and the second frees A.
    std::size_t freed = 0;
    for (bool again = true; again;) {
        again = false;
        for (auto it = _assets.begin(); it != _assets.end();) {
            if (it->second.use_count() == 1) {
                FreeEntry(*it->second);
                it = _assets.erase(it);
                ++freed;
                again = true;
            } else {
                ++it;
            }
        }
    }
    // Parsed documents are not part of the returned count, unlike in IncrementalCollect.
    for (auto it = _parsed.begin(); it != _parsed.end();) {
        it = it->second.use_count() == 1 ? _parsed.erase(it) : std::next(it);
    }
    return freed;
}

std::size_t DocumentStore::IncrementalCollect(double budgetSeconds) {
    // C++ has no garbage collector to run; the memory this engine can give back on request is its
    // own caches: parsed documents and loaded assets nothing holds. Free those one at a time and stop
    // when the wall-clock budget is spent.
    using Clock = std::chrono::steady_clock;
    // A steady clock keeps the deadline right if the system time is changed. A budget of zero or
    // less frees nothing, as the deadline has passed by the first check.
    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(budgetSeconds));
    std::size_t freed = 0;
    for (auto it = _parsed.begin(); it != _parsed.end();) {
        // Checked before each item, so a call can overrun by the time one item takes. What was
        // freed stays freed, and the next call starts over with what is left.
        if (Clock::now() >= deadline) {
            return freed;
        }
        if (it->second.use_count() == 1) {
            it = _parsed.erase(it);
            ++freed;
        } else {
            ++it;
        }
    }
    // Assets are repeated over for the same reason as in UnloadUnusedAssets. An early return
    // leaves no half-freed entry in the cache, since each is erased right after FreeEntry.
    for (bool again = true; again;) {
        again = false;
        for (auto it = _assets.begin(); it != _assets.end();) {
            if (Clock::now() >= deadline) {
                return freed;
            }
            if (it->second.use_count() == 1) {
                FreeEntry(*it->second);
                it = _assets.erase(it);
                ++freed;
                again = true;
            } else {
                ++it;
            }
        }
    }
    return freed;
}

} // namespace Engine::Scene
