#pragma once
// The content checker behind `quorvel --check-assets DIR`: loads every document under a folder the
// way the game would, and prints every problem.

#include <functional>
#include <iosfwd>
#include <string>

namespace Engine::Scene {

class ConfigAssetTypes;
class TypeRegistry;

// Registers the component and config asset types the documents may use (the game's own).
using DocumentTypeRegistrar = std::function<void(TypeRegistry& components, ConfigAssetTypes& configs)>;

// Checks every .json file under `dir`, recursively (scenes, prefabs, config assets, the manifest),
// and prints each problem once, one per line as "file: /json/pointer: message", files in path
// order. Returns 0 when everything is clean, 1 otherwise (also when `dir` is not a folder).
int RunAssetCheck(const std::string& dir, std::ostream& out, const DocumentTypeRegistrar& registerTypes);
// With no types registered: only documents that use engine types alone pass.
int RunAssetCheck(const std::string& dir, std::ostream& out);

} // namespace Engine::Scene
