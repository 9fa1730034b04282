#pragma once
// Writes objects and config assets as documents in the format the loaders read, so what is written
// loads back to the same values (editor saves, tools, round-trip tests).
//
// Object documents list every object of the given hierarchies, parents first. Objects and
// components that something refers to (a parent, a Ref field) get an id made from their names.
// Prefab instances are written out in full: a clone keeps no link to its prefab.

#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/ConfigAsset.h"
#include "engine/scene/DocumentResult.h"
#include "engine/scene/Json.h"

namespace Engine::Scene {

class GameObject;
class TypeRegistry;

// `type` is "Scene" or "Prefab" (a prefab takes exactly one root). `file` names the target in
// problems: components without a registered name, Refs to objects outside the hierarchies (written
// as null), values that documents cannot hold.
[[nodiscard]] DocumentResult<Json> WriteObjectDocument(const TypeRegistry& types,
                                                       const std::vector<const GameObject*>& roots,
                                                       std::string_view type = "Scene",
                                                       const std::string& file = "(written document)");

[[nodiscard]] DocumentResult<Json> WriteConfigDocument(const ConfigAssetTypes& types, const ConfigAsset& asset,
                                                       const std::string& file = "(written document)");

// Two-space indented text with a final newline.
std::string DocumentText(const Json& document);

} // namespace Engine::Scene
