/*
 * Handles fields through type descriptions and untyped storage pointers, so callers need not know
 * the C++ types. Lookups are linear searches that return null when nothing matches. VisitRefs and
 * VisitValue call each other to walk lists and nested structs down to their Refs, which the
 * callback receives by reference and can retarget in place.
 */
#include "engine/scene/Reflection.h"

namespace Engine::Scene {

const char* ValueKindName(ValueKind kind) {
    switch (kind) {
    case ValueKind::Bool:
        return "bool";
    case ValueKind::Int:
        return "int";
    case ValueKind::Float:
        return "float";
    case ValueKind::String:
        return "string";
    case ValueKind::Vector2:
        return "Vector2";
    case ValueKind::Vector3:
        return "Vector3";
    case ValueKind::Quaternion:
        return "Quaternion";
    case ValueKind::Enum:
        return "enum";
    case ValueKind::Ref:
        return "reference";
    case ValueKind::List:
        return "list";
    case ValueKind::Struct:
        return "struct";
    case ValueKind::Custom:
        return "custom";
    }
    return "unknown";
}

const EnumEntry* ValueType::FindEnumerator(std::string_view name) const {
    for (const EnumEntry& entry : Enumerators) {
        if (entry.Name == name) {
            return &entry;
        }
    }
    return nullptr;
}

// If two enumerators share a value, the one listed first is returned.
const EnumEntry* ValueType::FindEnumerator(long long value) const {
    for (const EnumEntry& entry : Enumerators) {
        if (entry.Value == value) {
            return &entry;
        }
    }
    return nullptr;
}

const FieldInfo* StructDesc::Find(std::string_view name) const {
    for (const FieldInfo& field : Fields) {
        if (field.Name == name) {
            return &field;
        }
    }
    return nullptr;
}

Object* RefTarget(const void* storage) {
    // A cast from void adjusts nothing, so storage must be the address of the RefBase part itself.
    return static_cast<const RefBase*>(storage)->GetObject();
}

bool SetRefTarget(const ValueType& type, void* storage, Object* target) {
    if (type.Kind != ValueKind::Ref) {
        return false;
    }
    // Null skips the type test, so any Ref field can be emptied; a refused target leaves the field
    // unchanged.
    if (target != nullptr && !type.AcceptsTarget(*target)) {
        return false;
    }
    static_cast<RefBase*>(storage)->ResetObject(target);
    return true;
}

namespace {

void VisitValue(const ValueType& type, void* storage,
                const std::function<void(RefBase&, const ValueType&)>& visit) {
    switch (type.Kind) {
    case ValueKind::Ref:
        visit(*static_cast<RefBase*>(storage), type);
        break;
    case ValueKind::List: {
        // The size is read once, so the callback must not shrink the list during the walk.
        const std::size_t size = type.ListSize(storage);
        for (std::size_t i = 0; i < size; ++i) {
            VisitValue(*type.Element, type.ListAt(storage, i), visit);
        }
        break;
    }
    case ValueKind::Struct:
        VisitRefs(*type.Struct, storage, visit);
        break;
    // Other kinds end the walk here; a Custom value is not searched for Refs.
    default:
        break;
    }
}

} // namespace

// A field holding a list of two structs with one Ref each leads to two calls of visit, in list
// order.
void VisitRefs(const StructDesc& desc, void* owner,
               const std::function<void(RefBase&, const ValueType&)>& visit) {
    for (const FieldInfo& field : desc.Fields) {
        VisitValue(*field.Type, field.Access(owner), visit);
    }
}

} // namespace Engine::Scene
