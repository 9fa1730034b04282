#pragma once
// The build list and the asset catalogue, read from the asset folder's manifest.json:
//
//   {
//     "type": "Manifest",
//     "buildList": ["scenes/start.json", "scenes/play.json"],   // index 0 start, index 1 play
//     "scenes": {"Level_01": "levels/level_01.json"},          // more scenes, loaded by name
//     "addresses": {"levels/level_01": "levels/level_01_prefab.json"}
//   }
//
// A build-list scene is named after its file ("scenes/play.json" is "play"). Scene names and
// addresses resolve only here: nothing else can be loaded by name or address.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/DocumentResult.h"

namespace Engine::Scene {

class DocumentStore;

class BuildList {
public:
    struct SceneEntry {
        std::string Name;
        std::string Path; // normalised, inside the asset folder
    };

    // Reads and checks the manifest: every path must name a document inside the asset folder. With
    // checkTargets, each document's type is checked too (scenes are scenes; addresses name prefabs
    // or config assets), which parses them all.
    [[nodiscard]] static DocumentResult<BuildList> Load(DocumentStore& store, std::string_view path = "manifest.json",
                                                        bool checkTargets = false);

    // Scenes in build order.
    const std::vector<SceneEntry>& Scenes() const { return _buildList; }
    // Null when the index is outside the build list.
    const SceneEntry* SceneAt(int buildIndex) const;
    // The build-list scene or "scenes" entry of that name; null when the catalogue has none.
    const SceneEntry* FindScene(std::string_view name) const;
    // The document path of an address; null when the catalogue has none.
    const std::string* FindAddress(std::string_view address) const;
    const std::map<std::string, std::string, std::less<>>& Addresses() const { return _addresses; }

    // For code that builds a catalogue without a file (tests, tools).
    void AddBuildScene(std::string name, std::string path);
    void AddScene(std::string name, std::string path);
    void AddAddress(std::string address, std::string path);

private:
    std::vector<SceneEntry> _buildList;
    std::map<std::string, SceneEntry, std::less<>> _scenes; // every scene by name, build list included
    std::map<std::string, std::string, std::less<>> _addresses;
};

// Why `name` cannot be an address or scene name ("is an absolute path", "contains .."), or "".
std::string CatalogueNameError(std::string_view name);

} // namespace Engine::Scene
