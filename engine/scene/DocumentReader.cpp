/*
 * Fills C++ values in place from JSON, guided by type descriptions, and records each misfit with
 * its JSON pointer. ReadValue switches on the kind of the type; lists and structs come back to it
 * for their parts, structs by way of ReadFields, and the pointer grows at each level. A bad
 * element or field does not stop its siblings from being read, so one pass can report many
 * problems. Problems go to a list the caller passed in. Ids are looked up through the resolver,
 * and paths of other documents through the store, which may in turn create a reader for those.
 */
#include "engine/scene/DocumentReader.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <climits>
#include <cmath>

#include "engine/core/TypeName.h"
#include "engine/scene/AssetRef.h"
#include "engine/scene/Component.h"
#include "engine/scene/DocumentStore.h"
#include "engine/scene/GameObject.h"

namespace Engine::Scene::Detail {

namespace {

// Levenshtein distance without regard to case, kept in one row: before pass i, row[j] is the cost
// of turning the first i-1 characters of a into the first j of b. "sped" against "Speed" gives 1,
// for the missing e. The casts to unsigned char are needed because std::tolower is undefined for
// negative values other than EOF.
std::size_t EditDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) {
        row[j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // Saves the old row[j] before it is overwritten, since the next column needs it as its
            // diagonal.
            const std::size_t above = row[j];
            const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                              std::tolower(static_cast<unsigned char>(b[j - 1]));
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::string EnumChoices(const ValueType& type, bool withNumbers) {
    std::string text;
    for (std::size_t i = 0; i < type.Enumerators.size(); ++i) {
        if (i > 0) {
            text += ", ";
        }
        if (withNumbers) {
            text += std::to_string(type.Enumerators[i].Value) + " ";
        }
        text += type.Enumerators[i].Name;
    }
    return text;
}

std::string FieldNames(const StructDesc* fields) {
    if (fields == nullptr || fields->Fields.empty()) {
        return "it has no fields";
    }
    std::string text = "fields: ";
    for (std::size_t i = 0; i < fields->Fields.size(); ++i) {
        text += (i > 0 ? ", " : "") + fields->Fields[i].Name;
    }
    return text;
}


} // namespace

std::string Quoted(std::string_view text) {
    // Appended piece by piece: g++ 12 warns falsely (-Wrestrict) on "\"" + std::string(text).
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    quoted.append(text);
    quoted += '"';
    return quoted;
}

// Picks the candidate with the smallest edit distance; on a tie the first in the list stays.
std::string Suggestion(std::string_view word, const std::vector<std::string>& candidates) {
    const std::string* best = nullptr;
    std::size_t bestDistance = 0;
    for (const std::string& candidate : candidates) {
        const std::size_t distance = EditDistance(word, candidate);
        if (best == nullptr || distance < bestDistance) {
            best = &candidate;
            bestDistance = distance;
        }
    }
    // A third of the word's length may differ, rounded down but at least one: a four letter word
    // allows 1, a nine letter word 3. Without a limit even an unrelated name would be suggested.
    const std::size_t allowed = std::max<std::size_t>(1, word.size() / 3);
    if (best == nullptr || bestDistance > allowed) {
        return {};
    }
    return " (did you mean " + Quoted(*best) + "?)";
}

// Copies the characters and, at each "::", takes back the identifier just copied. It stops at the
// first character that cannot belong to an identifier, so template brackets survive:
// "std::vector<A::B>" becomes "vector<B>".
std::string ShortTypeName(std::string_view cppName) {
    std::string out;
    for (std::size_t i = 0; i < cppName.size(); ++i) {
        if (cppName[i] == ':' && i + 1 < cppName.size() && cppName[i + 1] == ':') {
            // Drop the qualifier just written.
            while (!out.empty() && (std::isalnum(static_cast<unsigned char>(out.back())) || out.back() == '_')) {
                out.pop_back();
            }
            ++i;
            continue;
        }
        out += cppName[i];
    }
    return out;
}

// Keeps references to the store and the problem list, so both must outlive the reader.
DocumentReader::DocumentReader(DocumentStore& store, std::string file, DocumentProblems& problems, Resolver resolver)
    : _store(store), _file(std::move(file)), _problems(problems), _resolver(std::move(resolver)) {}

void DocumentReader::Problem(const std::string& pointer, std::string message) {
    _problems.push_back({_file, pointer, std::move(message)});
}

void DocumentReader::Mismatch(const std::string& pointer, std::string_view expected, const Json& found) {
    Problem(pointer, "expected " + std::string(expected) + ", found " + DescribeJson(found));
}

std::string DocumentReader::Expected(const ValueType& type) {
    switch (type.Kind) {
    case ValueKind::Bool:
        return "bool";
    case ValueKind::Int:
        return "int";
    case ValueKind::Float:
        return "float";
    case ValueKind::String:
        return "string";
    case ValueKind::Vector2:
        return "Vector2 [x, y]";
    case ValueKind::Vector3:
        return "Vector3 [x, y, z]";
    case ValueKind::Quaternion:
        return "rotation ([x, y, z] in degrees or [x, y, z, w])";
    case ValueKind::Enum:
        return ShortTypeName(type.Name) + " (" + EnumChoices(type, false) + ")";
    case ValueKind::Ref:
        return "reference to " +
               (type.TargetIsGameObject ? std::string("an object") : "a " + ShortTypeName(Core::DemangledName(*type.TargetType))) +
               " (an id or null)";
    case ValueKind::List:
        return "list of " + ShortTypeName(type.Element->Name) + " (an array)";
    case ValueKind::Struct:
        return ShortTypeName(type.Name) + " (an object)";
    case ValueKind::Custom:
        if (type.CustomTag == &AssetRefTag) {
            return "path of a " + static_cast<const AssetRefKind*>(type.CustomData)->TargetName +
                   " document (or null)";
        }
        return ShortTypeName(type.Name);
    }
    return type.Name;
}

bool DocumentReader::ReadBool(const Json& value, bool& out, const std::string& pointer) {
    if (!value.is_boolean()) {
        Mismatch(pointer, "bool", value);
        return false;
    }
    out = value.get<bool>();
    return true;
}

// Each form of JSON number is held against the range of int before the cast. The unsigned test
// comes first because is_number_integer is true for unsigned numbers as well. 3000000000 gets the
// out of range message, while 1e10, being floating point, ends at the general mismatch.
bool DocumentReader::ReadInt(const Json& value, int& out, const std::string& pointer) {
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(INT_MAX)) {
            Problem(pointer, "expected int, found number " + value.dump() + " (out of range)");
            return false;
        }
        out = static_cast<int>(number);
        return true;
    }
    if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        if (number < INT_MIN || number > INT_MAX) {
            Problem(pointer, "expected int, found number " + value.dump() + " (out of range)");
            return false;
        }
        out = static_cast<int>(number);
        return true;
    }
    if (value.is_number_float()) {
        // 3.0 is accepted as 3; 2.5 is not an int.
        const double number = value.get<double>();
        // NaN fails the comparison with its own floor and infinity fails the range, so neither
        // reaches the cast, which would be undefined for them.
        if (std::floor(number) == number && number >= INT_MIN && number <= INT_MAX) {
            out = static_cast<int>(number);
            return true;
        }
    }
    Mismatch(pointer, "int", value);
    return false;
}

bool DocumentReader::ReadFloat(const Json& value, float& out, const std::string& pointer) {
    if (!value.is_number()) {
        Mismatch(pointer, "float", value);
        return false;
    }
    // Checked as a double, because converting a double beyond the range of float is undefined.
    // 1e39 is refused here, whereas 0.1 is accepted and loses some precision.
    const double number = value.get<double>();
    if (!std::isfinite(number) || std::fabs(number) > FLT_MAX) {
        Problem(pointer, "expected float, found number " + value.dump() + " (out of range)");
        return false;
    }
    out = static_cast<float>(number);
    return true;
}

bool DocumentReader::ReadString(const Json& value, std::string& out, const std::string& pointer) {
    if (!value.is_string()) {
        Mismatch(pointer, "string", value);
        return false;
    }
    out = value.get<std::string>();
    return true;
}

bool DocumentReader::ReadNumbers(const Json& value, float* out, std::size_t count, std::string_view expected,
                                 const std::string& pointer) {
    if (!value.is_array() || value.size() != count) {
        Mismatch(pointer, expected, value);
        return false;
    }
    bool ok = true;
    for (std::size_t i = 0; i < count; ++i) {
        // ReadFloat stands before && so that it runs even after an earlier failure: ["a", 1, "b"]
        // gives two problems, at index 0 and index 2. The caller must provide room for count
        // floats.
        ok = ReadFloat(value[i], out[i], JsonPointer::Index(pointer, i)) && ok;
    }
    return ok;
}

bool DocumentReader::ReadVector3(const Json& value, Core::Vector3& out, const std::string& pointer) {
    float xyz[3];
    if (!ReadNumbers(value, xyz, 3, "Vector3 [x, y, z]", pointer)) {
        return false;
    }
    out = {xyz[0], xyz[1], xyz[2]};
    return true;
}

// The array's length picks the form: three numbers are angles, and anything else is tried as a
// quaternion. A value of another shape therefore fails in ReadNumbers, with a message that names
// both forms.
bool DocumentReader::ReadRotation(const Json& value, Core::Quaternion& out, const std::string& pointer) {
    const char* expected = "rotation ([x, y, z] in degrees or [x, y, z, w])";
    if (value.is_array() && value.size() == 3) {
        Core::Vector3 degrees;
        if (!ReadVector3(value, degrees, pointer)) {
            return false;
        }
        out = Core::Quaternion::Euler(degrees);
        return true;
    }
    float xyzw[4];
    if (!ReadNumbers(value, xyzw, 4, expected, pointer)) {
        return false;
    }
    Core::Quaternion q(xyzw[0], xyzw[1], xyzw[2], xyzw[3]);
    // The length decides between three outcomes: [0, 0, 0, 0] is refused since it has no direction
    // to normalise, [0, 0, 0, 2] has length 2 and is normalised, and a length such as 1.00005 lies
    // within 1e-4 of 1 and passes as written.
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (length < 1e-6f) {
        Problem(pointer, "a rotation cannot be the zero quaternion");
        return false;
    }
    // Written unit quaternions are kept bit for bit; others are made unit.
    out = std::fabs(length - 1.0f) > 1e-4f ? q.Normalized() : q;
    return true;
}

bool DocumentReader::ReadEnum(const Json& value, const ValueType& type, void* storage, const std::string& pointer) {
    const std::string name = ShortTypeName(type.Name);
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        if (const EnumEntry* entry = type.FindEnumerator(std::string_view(text))) {
            type.SetEnum(storage, entry->Value);
            return true;
        }
        std::vector<std::string> names;
        for (const EnumEntry& entry : type.Enumerators) {
            names.push_back(entry.Name);
        }
        Problem(pointer, "unknown " + name + " value " + Quoted(text) + Suggestion(text, names) + "; values: " +
                             EnumChoices(type, false));
        return false;
    }
    if (value.is_number_integer()) {
        // A number above LLONG_MAX would turn negative when read as long long and might then match
        // a negative enumerator, so it skips the lookup and is reported as out of range.
        const bool fits = !value.is_number_unsigned() || value.get<std::uint64_t>() <= LLONG_MAX;
        if (fits) {
            if (const EnumEntry* entry = type.FindEnumerator(value.get<long long>())) {
                type.SetEnum(storage, entry->Value);
                return true;
            }
        }
        Problem(pointer, name + " value " + value.dump() + " is out of range (" + EnumChoices(type, true) + ")");
        return false;
    }
    Mismatch(pointer, Expected(type), value);
    return false;
}

// Works in three steps: the resolver finds the object or component, the target is exchanged
// between object and component to suit the wanted type, and SetRefTarget decides whether it fits.
// Null clears the reference and counts as success.
bool DocumentReader::ReadRef(const Json& value, const ValueType& type, void* storage, const std::string& pointer) {
    if (value.is_null()) {
        static_cast<RefBase*>(storage)->ResetObject(nullptr);
        return true;
    }
    if (!value.is_string()) {
        Mismatch(pointer, Expected(type), value);
        return false;
    }
    const auto& id = value.get_ref<const std::string&>();
    if (!_resolver) {
        Problem(pointer, "a configuration document holds no objects, so " + Quoted(id) +
                             " names nothing; refer to other documents by path");
        return false;
    }
    Object* target = _resolver(id, pointer);
    if (target == nullptr) {
        return false; // the resolver said why
    }
    if (type.TargetIsGameObject) {
        if (auto* component = dynamic_cast<Component*>(target)) {
            target = &component->GetGameObject();
        }
    } else if (auto* object = dynamic_cast<GameObject*>(target)) {
        // An object's id stands for its first component of the wanted type.
        Object* match = nullptr;
        // Takes the first match in the order of Components(); if the object has two that match,
        // the second has to be referred to by its own id.
        for (Component* component : object->Components()) {
            if (type.AcceptsTarget(*component)) {
                match = component;
                break;
            }
        }
        if (match == nullptr) {
            Problem(pointer, "the object " + Quoted(id) + " has no " + ShortTypeName(Core::DemangledName(*type.TargetType)));
            return false;
        }
        target = match;
    }
    // A component's id for a component field comes here unconverted, so this is where a component
    // of the wrong type is caught.
    if (!SetRefTarget(type, storage, target)) {
        std::string found = "something else";
        if (auto* component = dynamic_cast<Component*>(target)) {
            found = "a " + ShortTypeName(component->Type().CppName);
        }
        Problem(pointer, "expected " + Expected(type) + ", found " + Quoted(id) + " (" + found + ")");
        return false;
    }
    return true;
}

// Handles references to other documents, the one custom type accepted here. The tag's address must
// match before CustomData is cast, since that pointer carries no type of its own.
bool DocumentReader::ReadCustom(const Json& value, const ValueType& type, void* storage, const std::string& pointer) {
    if (type.CustomTag != &AssetRefTag) {
        Problem(pointer, "values of type " + ShortTypeName(type.Name) + " cannot be written in documents");
        return false;
    }
    const auto& kind = *static_cast<const AssetRefKind*>(type.CustomData);
    AssetRefBase& ref = kind.Base(storage);
    if (value.is_null()) {
        ref.Reset();
        return true;
    }
    if (!value.is_string()) {
        Mismatch(pointer, Expected(type), value);
        return false;
    }
    // The store gets this file and pointer so that its problems can name the place of the
    // reference. The call may build the other document, which can hold references of its own; the
    // store detects cycles.
    auto entry = _store.LoadEntryFrom(value.get_ref<const std::string&>(), &kind, _file, pointer);
    if (!entry) {
        DocumentProblems problems = entry.TakeProblems();
        _problems.insert(_problems.end(), problems.begin(), problems.end());
        return false;
    }
    ref.SetEntry(std::move(entry).Value());
    return true;
}

// storage must point at a live object of the C++ type that Kind stands for, as the casts below
// cannot check it.
bool DocumentReader::ReadValue(const Json& value, const ValueType& type, void* storage, const std::string& pointer) {
    switch (type.Kind) {
    case ValueKind::Bool:
        return ReadBool(value, *static_cast<bool*>(storage), pointer);
    case ValueKind::Int:
        return ReadInt(value, *static_cast<int*>(storage), pointer);
    case ValueKind::Float:
        return ReadFloat(value, *static_cast<float*>(storage), pointer);
    case ValueKind::String:
        return ReadString(value, *static_cast<std::string*>(storage), pointer);
    case ValueKind::Vector2: {
        float xy[2];
        if (!ReadNumbers(value, xy, 2, "Vector2 [x, y]", pointer)) {
            return false;
        }
        *static_cast<Core::Vector2*>(storage) = {xy[0], xy[1]};
        return true;
    }
    case ValueKind::Vector3:
        return ReadVector3(value, *static_cast<Core::Vector3*>(storage), pointer);
    case ValueKind::Quaternion:
        return ReadRotation(value, *static_cast<Core::Quaternion*>(storage), pointer);
    case ValueKind::Enum:
        return ReadEnum(value, type, storage, pointer);
    case ValueKind::Ref:
        return ReadRef(value, type, storage, pointer);
    case ValueKind::List: {
        if (!value.is_array()) {
            Mismatch(pointer, Expected(type), value);
            return false;
        }
        // The resize comes first so that ListAt has an element for each index. A list that already
        // holds values takes on the length of the array, and an empty array empties it.
        type.ListResize(storage, value.size());
        bool ok = true;
        for (std::size_t i = 0; i < value.size(); ++i) {
            ok = ReadValue(value[i], *type.Element, type.ListAt(storage, i), JsonPointer::Index(pointer, i)) && ok;
        }
        return ok;
    }
    case ValueKind::Struct: {
        if (!value.is_object()) {
            Mismatch(pointer, Expected(type), value);
            return false;
        }
        // ReadFields returns nothing, so success is judged by whether the problem list grew,
        // nested structs included.
        const std::size_t before = _problems.size();
        ReadFields(value, type.Struct, type.Name, storage, pointer, {});
        return _problems.size() == before;
    }
    case ValueKind::Custom:
        return ReadCustom(value, type, storage, pointer);
    }
    return false;
}

// Goes by the keys of the document, not by the fields: a field the document leaves out keeps the
// value it had in owner and is no problem. An unknown key is reported and skipped, and reading
// goes on with the next.
void DocumentReader::ReadFields(const Json& object, const StructDesc* fields, std::string_view typeName, void* owner,
                                const std::string& pointer, std::initializer_list<std::string_view> reserved) {
    if (!object.is_object()) {
        Mismatch(pointer, "an object", object);
        return;
    }
    for (const auto& [key, value] : object.items()) {
        if (std::find(reserved.begin(), reserved.end(), key) != reserved.end()) {
            continue;
        }
        const FieldInfo* field = fields != nullptr ? fields->Find(key) : nullptr;
        const std::string where = JsonPointer::Key(pointer, key);
        if (field == nullptr) {
            std::vector<std::string> names;
            if (fields != nullptr) {
                for (const FieldInfo& candidate : fields->Fields) {
                    names.push_back(candidate.Name);
                }
            }
            // Lists the field names when none is close. With fields null there are no candidates,
            // so the hint says that the type has no fields.
            std::string hint = Suggestion(key, names);
            if (hint.empty()) {
                hint = " (" + FieldNames(fields) + ")";
            }
            Problem(where, "unknown field " + Quoted(key) + " of " + ShortTypeName(typeName) + hint);
            continue;
        }
        ReadValue(value, *field->Type, field->Access(owner), where);
    }
}

} // namespace Engine::Scene::Detail
