#pragma once
// Internal to the document loaders: fills described values from JSON, reporting every problem with
// its place. Not for use outside engine/scene.

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/scene/DocumentResult.h"
#include "engine/scene/Json.h"
#include "engine/scene/Reflection.h"

namespace Engine::Scene {
class DocumentStore;
class Object;
} // namespace Engine::Scene

namespace Engine::Scene::Detail {

// The text in double quotes.
std::string Quoted(std::string_view text);
// " (did you mean "Speed"?)" when a candidate is close to `word`, else "".
std::string Suggestion(std::string_view word, const std::vector<std::string>& candidates);
// "Modules::Quorvel::Mover" -> "Mover", "Ref<A::B>" -> "Ref<B>".
std::string ShortTypeName(std::string_view cppName);

class DocumentReader {
public:
    // Finds the object or component a local id names; reports its own problems and returns null
    // when there is none. Empty for documents that hold no objects (config assets).
    using Resolver = std::function<Object*(std::string_view id, const std::string& pointer)>;

    DocumentReader(DocumentStore& store, std::string file, DocumentProblems& problems, Resolver resolver = {});

    const std::string& File() const { return _file; }
    void Problem(const std::string& pointer, std::string message);
    void Mismatch(const std::string& pointer, std::string_view expected, const Json& found);

    // Reads `value` into the storage of a value of `type`. False when it reported a problem; the
    // storage may then be partly written.
    bool ReadValue(const Json& value, const ValueType& type, void* storage, const std::string& pointer);
    // Every key of `object` that is not in `reserved` names a field of `fields` (which may be null
    // for a type without fields) of the value at `owner`.
    void ReadFields(const Json& object, const StructDesc* fields, std::string_view typeName, void* owner,
                    const std::string& pointer, std::initializer_list<std::string_view> reserved);

    // Values the object loader reads outside reflection.
    bool ReadBool(const Json& value, bool& out, const std::string& pointer);
    bool ReadInt(const Json& value, int& out, const std::string& pointer);
    bool ReadString(const Json& value, std::string& out, const std::string& pointer);
    bool ReadVector3(const Json& value, Core::Vector3& out, const std::string& pointer);
    // [x, y, z] Euler degrees or [x, y, z, w].
    bool ReadRotation(const Json& value, Core::Quaternion& out, const std::string& pointer);

    // What a value of `type` is written as, for "expected ..." messages.
    static std::string Expected(const ValueType& type);

private:
    bool ReadFloat(const Json& value, float& out, const std::string& pointer);
    bool ReadNumbers(const Json& value, float* out, std::size_t count, std::string_view expected,
                     const std::string& pointer);
    bool ReadEnum(const Json& value, const ValueType& type, void* storage, const std::string& pointer);
    bool ReadRef(const Json& value, const ValueType& type, void* storage, const std::string& pointer);
    bool ReadCustom(const Json& value, const ValueType& type, void* storage, const std::string& pointer);

    DocumentStore& _store;
    std::string _file;
    DocumentProblems& _problems;
    Resolver _resolver;
};

} // namespace Engine::Scene::Detail
