/*
 * Reads the manifest into lookup tables for scenes and addresses, and answers queries from them.
 * Loading gathers problems with JSON pointers to their places instead of stopping at the first
 * one, then returns either the complete catalogue or the problems, never a partial list.
 * Build-list scenes go in before the named ones, because the clash check for a named scene looks
 * at what is already stored. The name check is shared with the asset loader, which applies it to
 * requested addresses.
 */
#include "engine/scene/BuildList.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "engine/scene/DocumentReader.h"
#include "engine/scene/DocumentStore.h"
#include "engine/scene/Json.h"

namespace Engine::Scene {

using Detail::Quoted;

// Returns a sentence fragment without a subject, which callers put after their own words, as in
// "the address " + "is empty". An empty result means the name is acceptable.
std::string CatalogueNameError(std::string_view name) {
    if (name.empty()) {
        return "is empty";
    }
    // Refuses a letter followed by a colon, such as "C:x". The cast matters because isalpha is
    // undefined for negative char values.
    const bool drive = name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]));
    if (name.front() == '/' || drive || name.find('\\') != std::string_view::npos) {
        return "looks like an absolute or system path; names and addresses are catalogue keys";
    }
    // Compares whole segments, so "a..b" passes while "levels/.." fails: the slash is at 6, the
    // next segment runs from 7 to 9 and equals "..". A trailing slash leaves start equal to the
    // size, which substr still accepts as an empty segment.
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        if (name.substr(start, end - start) == "..") {
            return "contains \"..\"; names and addresses are catalogue keys, not paths";
        }
        start = end + 1;
    }
    return {};
}

// The pointer goes into a vector, so a later AddBuildScene may invalidate it.
const BuildList::SceneEntry* BuildList::SceneAt(int buildIndex) const {
    if (buildIndex < 0 || static_cast<std::size_t>(buildIndex) >= _buildList.size()) {
        return nullptr;
    }
    return &_buildList[static_cast<std::size_t>(buildIndex)];
}

const BuildList::SceneEntry* BuildList::FindScene(std::string_view name) const {
    auto it = _scenes.find(name);
    return it == _scenes.end() ? nullptr : &it->second;
}

const std::string* BuildList::FindAddress(std::string_view address) const {
    auto it = _addresses.find(address);
    return it == _addresses.end() ? nullptr : &it->second;
}

// Stores the scene twice, by index and by name. A repeated name would keep both indices but only
// the latest path by name, so Load checks for duplicates before calling this.
void BuildList::AddBuildScene(std::string name, std::string path) {
    _buildList.push_back({name, path});
    _scenes.insert_or_assign(name, SceneEntry{name, std::move(path)});
}

// Gives the scene no build index; it can be found by name only.
void BuildList::AddScene(std::string name, std::string path) {
    _scenes.insert_or_assign(name, SceneEntry{name, std::move(path)});
}

void BuildList::AddAddress(std::string address, std::string path) {
    _addresses.insert_or_assign(std::move(address), std::move(path));
}

// Problems in the manifest's content are collected so that one run reports them all. Only a failed
// parse or a root that isn't an object ends the work early, since nothing further can be looked up
// then.
DocumentResult<BuildList> BuildList::Load(DocumentStore& store, std::string_view path, bool checkTargets) {
    auto parsed = store.Parse(path);
    if (!parsed) {
        return parsed.TakeProblems();
    }
    const Json& document = *parsed.Value();
    // Value is taken without a check, which relies on Parse having accepted the same path just
    // above.
    const std::string file = store.DisplayPath(store.NormalisePath(path).Value());
    DocumentProblems problems;
    auto problem = [&](std::string pointer, std::string message) {
        problems.push_back({file, std::move(pointer), std::move(message)});
    };
    if (!document.is_object()) {
        problem("", "expected a manifest {\"type\": \"Manifest\", \"buildList\": [...]}, found " + DescribeJson(document));
        return problems;
    }
    // Reports a misspelt key such as "adresses", which would otherwise be ignored and leave the
    // catalogue silently short.
    for (const auto& [key, value] : document.items()) {
        if (key != "type" && key != "buildList" && key != "scenes" && key != "addresses") {
            problem(JsonPointer::Key("", key), "unknown key " + Quoted(key) +
                                                   " of the manifest (keys: type, buildList, scenes, addresses)");
        }
    }
    auto type = document.find("type");
    if (type == document.end()) {
        problem("", "missing field \"type\" (\"Manifest\")");
    } else if (!type->is_string() || type->get_ref<const std::string&>() != "Manifest") {
        problem("/type", "expected \"Manifest\", found " + DescribeJson(*type));
    }

    BuildList list;
    // A target must be a document inside the folder; with checkTargets also of the right type.
    auto target = [&](const Json& value, const std::string& pointer, bool scene) -> std::string {
        if (!value.is_string()) {
            problem(pointer, "expected the path of a document, found " + DescribeJson(value));
            return {};
        }
        auto normalised = store.NormalisePath(value.get_ref<const std::string&>());
        if (!normalised) {
            // Only the message is reused: the pointer has to lead to the manifest entry, not into
            // the target.
            problem(pointer, normalised.Problems().front().Message);
            return {};
        }
        if (checkTargets) {
            auto kind = store.TypeOf(normalised.Value());
            if (!kind) {
                problem(pointer, normalised.Value() + " is not a readable document");
            } else if (scene && kind.Value() != "Scene") {
                problem(pointer, "expected a Scene document, found " + normalised.Value() + " (a " + kind.Value() + ")");
            } else if (!scene && (kind.Value() == "Scene" || kind.Value() == "Manifest")) {
                problem(pointer, "an address names a prefab or a config asset, found " + normalised.Value() + " (a " +
                                     kind.Value() + ")");
            }
        }
        return normalised.Value();
    };
    auto checkName = [&](const std::string& name, const std::string& pointer, const char* what) {
        if (std::string error = CatalogueNameError(name); !error.empty()) {
            problem(pointer, std::string("the ") + what + " " + Quoted(name) + " " + error);
            return false;
        }
        return true;
    };

    auto buildList = document.find("buildList");
    if (buildList == document.end()) {
        problem("", "missing field \"buildList\" (scene paths: index 0 the start scene, index 1 the play scene)");
    } else if (!buildList->is_array()) {
        problem("/buildList", "expected an array of scene paths, found " + DescribeJson(*buildList));
    } else {
        for (std::size_t i = 0; i < buildList->size(); ++i) {
            const std::string pointer = JsonPointer::Index("/buildList", i);
            const std::string scenePath = target((*buildList)[i], pointer, true);
            if (scenePath.empty()) {
                continue;
            }
            // The name is the file name without folder or extension, so "scenes/play.json" and
            // "levels/play.json" both become "play" and the second is reported. Listing the same
            // file twice is reported as well.
            const std::string name = std::filesystem::path(scenePath).stem().string();
            if (const SceneEntry* other = list.FindScene(name)) {
                problem(pointer, "two build-list scenes are named " + Quoted(name) + " (" + other->Path + " and " +
                                     scenePath + ")");
                continue;
            }
            list.AddBuildScene(name, scenePath);
        }
    }
    if (auto scenes = document.find("scenes"); scenes != document.end()) {
        if (!scenes->is_object()) {
            problem("/scenes", "expected an object of scene names and paths, found " + DescribeJson(*scenes));
        } else {
            for (const auto& [name, value] : scenes->items()) {
                const std::string pointer = JsonPointer::Key("/scenes", name);
                if (!checkName(name, pointer, "scene name")) {
                    continue;
                }
                const std::string scenePath = target(value, pointer, true);
                if (scenePath.empty()) {
                    continue;
                }
                // Repeating a build-list scene under its own name and path is allowed and changes
                // nothing. With "scenes/play.json" in the build list, "play" may not point to
                // "levels/play.json".
                if (const SceneEntry* other = list.FindScene(name); other != nullptr && other->Path != scenePath) {
                    problem(pointer, "the scene name " + Quoted(name) + " is already " + other->Path);
                    continue;
                }
                list.AddScene(name, scenePath);
            }
        }
    }
    if (auto addresses = document.find("addresses"); addresses != document.end()) {
        if (!addresses->is_object()) {
            problem("/addresses", "expected an object of addresses and paths, found " + DescribeJson(*addresses));
        } else {
            for (const auto& [address, value] : addresses->items()) {
                const std::string pointer = JsonPointer::Key("/addresses", address);
                if (!checkName(address, pointer, "address")) {
                    continue;
                }
                // Passing false asks for a prefab or config asset, so with checkTargets a Scene or
                // Manifest document is reported here.
                const std::string assetPath = target(value, pointer, false);
                if (!assetPath.empty()) {
                    list.AddAddress(address, assetPath);
                }
            }
        }
    }
    // One problem anywhere discards the whole list, so indices shifted by skipped entries never
    // reach a caller.
    if (!problems.empty()) {
        return problems;
    }
    return list;
}

} // namespace Engine::Scene
