#pragma once
// Field descriptions for components and plain structs: what clone remaps, what documents fill.
//
// A type describes its stored fields once, in declaration order:
//
//   struct Mover : Behaviour {
//     float Speed = 1.0f;
//     Ref<GameObject> Target;
//     Mode Kind = Mode::Walk;
//     static void Describe(TypeDesc<Mover>& d) {
//       d.Field("Speed", &Mover::Speed).Field("Target", &Mover::Target).Field("Kind", &Mover::Kind);
//     }
//   };
//   // Enums name their values with a free function next to them (found by argument lookup):
//   inline void Describe(EnumDesc<Mode>& d) { d.Value("Walk", Mode::Walk).Value("Swim", Mode::Swim); }
//
// A derived type that declares no Describe of its own is described as its nearest described base.
// Supported value types: bool, int, float, std::string, Vector2, Vector3, Quaternion, described
// enums, Ref<GameObject>, Ref<AnyComponent>, std::vector of any of these, and structs with their own
// static Describe. Other modules add kinds (an asset reference, say) by specialising ValueTraits<V>
// with Kind = ValueKind::Custom and their own CustomTag.
//
// Everything is reached through a void* to the storage of a value whose ValueType you hold; the
// accessors never check the type, so always pair a pointer with the ValueType it came with.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/TypeName.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Ref.h"

namespace Engine::Scene {

class GameObject;
class Component;
struct StructDesc;

enum class ValueKind {
    Bool,
    Int,
    Float,
    String,
    Vector2,
    Vector3,
    Quaternion,
    Enum,
    Ref,
    List,
    Struct,
    Custom
};

// "bool", "int", ... for messages such as "expected float, found string".
const char* ValueKindName(ValueKind kind);

struct EnumEntry {
    std::string Name;
    long long Value = 0;
};

// One storable value type. Storage layout per kind: Bool bool, Int int, Float float, String
// std::string, Vector2/Vector3/Quaternion the Core types, Enum the enum (use GetEnum/SetEnum), Ref a
// RefBase (use RefTarget/SetRefTarget), List a std::vector (use the List* functions), Struct the
// struct (fields in Struct), Custom whatever its module defines.
struct ValueType {
    ValueKind Kind = ValueKind::Custom;
    std::string Name; // "float", "Vector3", "Ref<Mover>", "List<int>", the enum's or struct's name

    // Enum
    std::vector<EnumEntry> Enumerators;
    long long (*GetEnum)(const void* storage) = nullptr;
    void (*SetEnum)(void* storage, long long value) = nullptr;
    const EnumEntry* FindEnumerator(std::string_view name) const;
    const EnumEntry* FindEnumerator(long long value) const;

    // Ref: what it may point at. TargetIsGameObject, or a component of TargetType (or derived).
    bool TargetIsGameObject = false;
    const std::type_info* TargetType = nullptr;
    bool (*AcceptsTarget)(const Object& candidate) = nullptr;

    // List
    const ValueType* Element = nullptr;
    std::size_t (*ListSize)(const void* storage) = nullptr;
    void (*ListResize)(void* storage, std::size_t size) = nullptr;
    void* (*ListAt)(void* storage, std::size_t index) = nullptr;

    // Struct
    const StructDesc* Struct = nullptr;

    // Custom: an address the defining module owns, to recognise its kind, and its own data.
    const void* CustomTag = nullptr;
    const void* CustomData = nullptr;
};

struct FieldInfo {
    std::string Name;
    const ValueType* Type = nullptr;
    // Address of this field inside an owner (a pointer to the described type itself).
    std::function<void*(void* owner)> Access;
};

struct StructDesc {
    std::string TypeName;
    std::vector<FieldInfo> Fields;

    const FieldInfo* Find(std::string_view name) const;
};

// Target of a Ref stored at `storage` (type.Kind == Ref); null when empty or dead.
Object* RefTarget(const void* storage);
// Points the Ref at `target` if the type accepts it (null always accepted); false otherwise.
bool SetRefTarget(const ValueType& type, void* storage, Object* target);
// Calls visit(refStorage, refType) for every Ref reachable from `owner`: direct fields, list
// elements and nested structs, in field order.
void VisitRefs(const StructDesc& desc, void* owner,
               const std::function<void(RefBase&, const ValueType&)>& visit);

// ---- Describing types ----------------------------------------------------------------------

template <class T> class TypeDesc;
template <class E> class EnumDesc;

// ValueTraits<V>::Make(ValueType&) fills the description of V. Specialise it for new kinds.
template <class V, class Enable = void> struct ValueTraits;

// The single description of V (built on first use).
template <class V> const ValueType& ValueTypeOf() {
    static const ValueType type = [] {
        ValueType t;
        ValueTraits<V>::Make(t);
        return t;
    }();
    return type;
}

template <class T>
concept DescribesItself = requires(TypeDesc<T>& d) {
    T::Describe(d);
};

namespace Detail {
template <class F> struct DescribeTarget {};
template <class B> struct DescribeTarget<void (*)(TypeDesc<B>&)> { using Type = B; };
template <class T>
concept InheritsDescribe = !DescribesItself<T> && requires {
    typename DescribeTarget<decltype(&T::Describe)>::Type;
};
} // namespace Detail

// T describes its fields, or inherits the Describe of a base (a derived type that adds no stored
// fields needs none of its own; it is described as its base).
template <class T>
concept Describable = DescribesItself<T> || Detail::InheritsDescribe<T>;

// The field list of T, built from T::Describe on first use; null if T has no Describe.
template <class T> const StructDesc* StructDescOf();

template <class T> class TypeDesc {
public:
    explicit TypeDesc(StructDesc& desc) : _desc(desc) {}

    // member may belong to T or to a base of T. Names must be unique within the type.
    template <class V, class C> TypeDesc& Field(std::string name, V C::*member) {
        static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>, "member of another type");
        FieldInfo field;
        field.Name = std::move(name);
        field.Type = &ValueTypeOf<V>();
        field.Access = [member](void* owner) -> void* {
            return &(static_cast<C*>(static_cast<T*>(owner))->*member);
        };
        Add(std::move(field));
        return *this;
    }

    // Appends the fields a described base declares (call it first to keep base fields first).
    template <class Base> TypeDesc& Include() {
        static_assert(std::is_base_of_v<Base, T> && Describable<Base>, "Include needs a described base");
        for (const FieldInfo& baseField : StructDescOf<Base>()->Fields) {
            FieldInfo field = baseField;
            field.Access = [access = baseField.Access](void* owner) -> void* {
                return access(static_cast<Base*>(static_cast<T*>(owner)));
            };
            Add(std::move(field));
        }
        return *this;
    }

private:
    void Add(FieldInfo field);

    StructDesc& _desc;
};

template <class T> void TypeDesc<T>::Add(FieldInfo field) {
    if (_desc.Find(field.Name) != nullptr) {
        // Two fields with one name would make documents ambiguous; the first one wins.
        return;
    }
    _desc.Fields.push_back(std::move(field));
}

template <class T> const StructDesc* StructDescOf() {
    if constexpr (DescribesItself<T>) {
        static const StructDesc desc = [] {
            StructDesc d;
            d.TypeName = Core::TypeName<T>();
            TypeDesc<T> builder(d);
            T::Describe(builder);
            return d;
        }();
        return &desc;
    } else if constexpr (Detail::InheritsDescribe<T>) {
        using Base = typename Detail::DescribeTarget<decltype(&T::Describe)>::Type;
        static const StructDesc desc = [] {
            StructDesc d;
            d.TypeName = Core::TypeName<T>();
            TypeDesc<T> builder(d);
            builder.template Include<Base>();
            return d;
        }();
        return &desc;
    } else {
        return nullptr;
    }
}

template <class E> class EnumDesc {
public:
    explicit EnumDesc(std::vector<EnumEntry>& entries) : _entries(entries) {}
    EnumDesc& Value(std::string name, E value) {
        _entries.push_back({std::move(name), static_cast<long long>(value)});
        return *this;
    }

private:
    std::vector<EnumEntry>& _entries;
};

template <class E>
concept DescribedEnum = std::is_enum_v<E> && requires(EnumDesc<E>& d) {
    Describe(d);
};

// ---- Built-in kinds --------------------------------------------------------------------------

namespace Detail {
inline void MakeSimple(ValueType& t, ValueKind kind, const char* name) {
    t.Kind = kind;
    t.Name = name;
}
} // namespace Detail

template <> struct ValueTraits<bool> {
    static void Make(ValueType& t) { Detail::MakeSimple(t, ValueKind::Bool, "bool"); }
};
template <> struct ValueTraits<int> {
    static void Make(ValueType& t) { Detail::MakeSimple(t, ValueKind::Int, "int"); }
};
template <> struct ValueTraits<float> {
    static void Make(ValueType& t) { Detail::MakeSimple(t, ValueKind::Float, "float"); }
};
template <> struct ValueTraits<std::string> {
    static void Make(ValueType& t) { Detail::MakeSimple(t, ValueKind::String, "string"); }
};
template <> struct ValueTraits<Core::Vector2> {
    static void Make(ValueType& t) { Detail::MakeSimple(t, ValueKind::Vector2, "Vector2"); }
};
template <> struct ValueTraits<Core::Vector3> {
    static void Make(ValueType& t) { Detail::MakeSimple(t, ValueKind::Vector3, "Vector3"); }
};
template <> struct ValueTraits<Core::Quaternion> {
    static void Make(ValueType& t) { Detail::MakeSimple(t, ValueKind::Quaternion, "Quaternion"); }
};

template <class E> struct ValueTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static_assert(DescribedEnum<E>,
                  "enum fields need a free function Describe(EnumDesc<E>&) beside the enum");
    static void Make(ValueType& t) {
        t.Kind = ValueKind::Enum;
        t.Name = Core::TypeName<E>();
        EnumDesc<E> builder(t.Enumerators);
        Describe(builder);
        t.GetEnum = [](const void* storage) {
            return static_cast<long long>(*static_cast<const E*>(storage));
        };
        t.SetEnum = [](void* storage, long long value) { *static_cast<E*>(storage) = static_cast<E>(value); };
    }
};

template <class T> struct ValueTraits<Ref<T>> {
    static void Make(ValueType& t) {
        t.Kind = ValueKind::Ref;
        t.TargetIsGameObject = std::is_same_v<T, GameObject>;
        t.TargetType = &typeid(T);
        t.Name = "Ref<" + Core::TypeName<T>() + ">";
        t.AcceptsTarget = [](const Object& candidate) {
            return dynamic_cast<const T*>(&candidate) != nullptr;
        };
    }
};

template <class V> struct ValueTraits<std::vector<V>> {
    static void Make(ValueType& t) {
        t.Kind = ValueKind::List;
        t.Element = &ValueTypeOf<V>();
        t.Name = "List<" + t.Element->Name + ">";
        t.ListSize = [](const void* storage) { return static_cast<const std::vector<V>*>(storage)->size(); };
        t.ListResize = [](void* storage, std::size_t size) {
            static_cast<std::vector<V>*>(storage)->resize(size);
        };
        t.ListAt = [](void* storage, std::size_t index) -> void* {
            return &(*static_cast<std::vector<V>*>(storage))[index];
        };
    }
};

template <class S> struct ValueTraits<S, std::enable_if_t<std::is_class_v<S> && Describable<S>>> {
    static void Make(ValueType& t) {
        t.Kind = ValueKind::Struct;
        t.Struct = StructDescOf<S>();
        t.Name = t.Struct->TypeName;
    }
};

} // namespace Engine::Scene
