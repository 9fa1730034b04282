#pragma once
// JSON for content documents: one value type (keys keep their written order), parsing with located
// errors, JSON pointers and short descriptions of values for messages.

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/scene/DocumentResult.h"

namespace Engine::Scene {

using Json = nlohmann::ordered_json;

// Parses a document. Comments (// and /* */) are allowed, since people write these files by hand.
// Syntax errors come with line and column; a key written twice in one object is an error too (the
// parser would silently keep the last one). `file` is what problems show as their file.
[[nodiscard]] DocumentResult<Json> ParseJson(std::string_view text, const std::string& file);

namespace JsonPointer {
// The pointer of member `key` of the value at `parent` ("~" and "/" escaped).
std::string Key(std::string_view parent, std::string_view key);
// The pointer of element `index` of the array at `parent`.
std::string Index(std::string_view parent, std::size_t index);
} // namespace JsonPointer

// What a value is, for "expected ..., found <this>": `string "fast"`, `number 2.5`, `bool true`,
// `null`, `array of 3`, `object`. Long strings are cut.
std::string DescribeJson(const Json& value);

} // namespace Engine::Scene
