/*
 * Turns live objects and config assets into JSON documents, collecting problems along the way
 * instead of stopping at the first one. For an object document, the hierarchies are flattened, ids
 * are given to what is referred to, and only then are the entries written, because parents and Ref
 * fields are written as those ids. A shared Writer converts field values by walking their type
 * descriptions, recursing through lists and structs. The caller gets either the complete document
 * or the list of problems, never both.
 */
#include "engine/scene/DocumentWriter.h"

#include <map>
#include <set>

#include "engine/scene/AssetRef.h"
#include "engine/scene/DocumentReader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeRegistry.h"

namespace Engine::Scene {

namespace {

Json Numbers(std::initializer_list<float> values) {
    Json array = Json::array();
    for (float value : values) {
        array.push_back(value);
    }
    return array;
}

// Holds the problem list and id table for one document. Fill Ids before calling Value or Fields on
// data with Refs, because a target without an id counts as outside the document.
class Writer {
public:
    Writer(const std::string& file, DocumentProblems& problems) : _file(file), _problems(problems) {}

    // Records a problem and lets writing go on, so one run reports as many as it can. A single
    // entry is enough for the caller to get problems instead of a document.
    void Problem(const std::string& pointer, std::string message) {
        _problems.push_back({_file, pointer, std::move(message)});
    }

    // Ids of the objects and components that the written document refers to.
    std::map<const Object*, std::string> Ids;
    // Everything being written: Refs to anything else are written as null.
    std::set<const Object*> Written;

    // Converts one value by its Kind. `storage` must point to a value of exactly the type that
    // `type` describes, since the casts are unchecked. `pointer` is the value's place in the
    // document and is used only to report problems.
    Json Value(const ValueType& type, const void* storage, const std::string& pointer) {
        switch (type.Kind) {
        case ValueKind::Bool:
            return *static_cast<const bool*>(storage);
        case ValueKind::Int:
            return *static_cast<const int*>(storage);
        case ValueKind::Float:
            return *static_cast<const float*>(storage);
        case ValueKind::String:
            return *static_cast<const std::string*>(storage);
        case ValueKind::Vector2: {
            const auto& v = *static_cast<const Core::Vector2*>(storage);
            return Numbers({v.x, v.y});
        }
        case ValueKind::Vector3: {
            const auto& v = *static_cast<const Core::Vector3*>(storage);
            return Numbers({v.x, v.y, v.z});
        }
        case ValueKind::Quaternion: {
            const auto& q = *static_cast<const Core::Quaternion*>(storage);
            return Numbers({q.x, q.y, q.z, q.w});
        }
        // Enums are written by name. A value without a name falls back to its number, but the
        // recorded problem keeps that document from being returned.
        case ValueKind::Enum: {
            const long long value = type.GetEnum(storage);
            if (const EnumEntry* entry = type.FindEnumerator(value)) {
                return entry->Name;
            }
            Problem(pointer, "the value " + std::to_string(value) + " has no name in " + Detail::ShortTypeName(type.Name) +
                                 " and will not load back");
            return value;
        }
        case ValueKind::Ref: {
            const Object* target = RefTarget(storage);
            if (target == nullptr) {
                return nullptr;
            }
            // The lookup is in Ids, not Written. A config document fills no ids, so there any Ref
            // with a target ends up as a problem, while an empty Ref is plain null.
            auto it = Ids.find(target);
            if (it == Ids.end()) {
                Problem(pointer, "refers to an object outside the written hierarchies; written as null");
                return nullptr;
            }
            return it->second;
        }
        case ValueKind::List: {
            Json array = Json::array();
            auto* list = const_cast<void*>(storage); // ListAt takes a mutable pointer; nothing is changed
            const std::size_t size = type.ListSize(storage);
            for (std::size_t i = 0; i < size; ++i) {
                // Each element extends the pointer with its index, so a bad second element of a
                // list at "/waves" is reported at "/waves/1".
                array.push_back(Value(*type.Element, type.ListAt(list, i), JsonPointer::Index(pointer, i)));
            }
            return array;
        }
        case ValueKind::Struct: {
            Json object = Json::object();
            Fields(*type.Struct, const_cast<void*>(storage), object, pointer);
            return object;
        }
        case ValueKind::Custom:
            // The tag is compared by address and must match before CustomData is cast, because
            // only asset references are known to carry an AssetRefKind there. A set reference is
            // written as its asset path, an unset one as null.
            if (type.CustomTag == &Detail::AssetRefTag) {
                const auto& ref = static_cast<const Detail::AssetRefKind*>(type.CustomData)->ConstBase(storage);
                return ref.IsSet() ? Json(ref.Path()) : Json(nullptr);
            }
            Problem(pointer, "values of type " + Detail::ShortTypeName(type.Name) + " cannot be written in documents");
            return nullptr;
        }
        return nullptr;
    }

    // `owner` is only read; the field accessors take a mutable pointer.
    void Fields(const StructDesc& desc, void* owner, Json& out, const std::string& pointer) {
        // Every described field is written, whatever its value. Keys go straight into `out`, next
        // to those the caller has already put there.
        for (const FieldInfo& field : desc.Fields) {
            const std::string where = JsonPointer::Key(pointer, field.Name);
            out[field.Name] = Value(*field.Type, field.Access(owner), where);
        }
    }

private:
    // Both are references, so the file name and the problem list must outlive the Writer.
    const std::string& _file;
    DocumentProblems& _problems;
};

// Depth first, parent before children: a root A with children B and C, where B has a child D,
// gives A, B, D, C. This order becomes the order of the "objects" list.
void Collect(const GameObject& object, std::vector<const GameObject*>& out) {
    out.push_back(&object);
    for (const Transform* child : object.GetTransform().Children()) {
        Collect(child->GetGameObject(), out);
    }
}

// Makes an id from an object name: "Arm/Left" becomes "Arm_Left", and an empty name becomes
// "object".
std::string IdBase(const std::string& name) {
    std::string id;
    for (char c : name) {
        id += c == '/' ? '_' : c;
    }
    return id.empty() ? std::string("object") : id;
}

// Returns `base` if it is free, otherwise the first free numbered form, and marks the result as
// taken. Three requests for "Enemy" give "Enemy", "Enemy.2" and "Enemy.3".
std::string UniqueId(std::set<std::string>& taken, const std::string& base) {
    std::string id = base;
    for (int n = 2; !taken.insert(id).second; ++n) {
        id = base + "." + std::to_string(n);
    }
    return id;
}

} // namespace

// Works in passes whose order matters: collect the objects, fill Written, find what is referred
// to, assign ids, then write the entries. Ref fields can point forward to later objects, so ids
// cannot be made up while writing.
DocumentResult<Json> WriteObjectDocument(const TypeRegistry& types, const std::vector<const GameObject*>& roots,
                                         std::string_view type, const std::string& file) {
    DocumentProblems problems;
    Writer writer(file, problems);
    std::vector<const GameObject*> objects;
    for (const GameObject* root : roots) {
        if (root != nullptr) {
            Collect(*root, objects);
        }
    }
    if (type == "Prefab" && roots.size() != 1) {
        // Does not return here, so problems in the objects themselves are reported in the same
        // run.
        writer.Problem("/objects", "a prefab has exactly one root object, given " + std::to_string(roots.size()));
    }
    for (const GameObject* object : objects) {
        writer.Written.insert(object);
        for (const Component* component : object->Components()) {
            writer.Written.insert(component);
        }
    }

    // Ids for everything referred to: parents and Ref targets inside the written set.
    std::set<const Object*> referred;
    for (const GameObject* object : objects) {
        if (const Transform* parent = object->GetTransform().Parent(); parent != nullptr) {
            // A parent outside the written set may land here too. That is harmless, as the id pass
            // below visits only the collected objects and their components.
            referred.insert(&parent->GetGameObject());
        }
        for (Component* component : object->Components()) {
            const ComponentType& componentType = component->Type();
            if (componentType.Fields == nullptr) {
                continue;
            }
            VisitRefs(*componentType.Fields, componentType.Described(*component),
                      [&](RefBase& ref, const ValueType&) {
                          // Targets outside the set get no id, which is how Value later recognises
                          // and reports them.
                          if (const Object* target = ref.GetObject(); target != nullptr && writer.Written.count(target)) {
                              referred.insert(target);
                          }
                      });
        }
    }
    // One set serves objects and components, so an id is unique across the whole document. Ids
    // follow document order, and the first object of a given name keeps the plain form.
    std::set<std::string> taken;
    for (const GameObject* object : objects) {
        if (referred.count(object)) {
            writer.Ids.emplace(object, UniqueId(taken, IdBase(object->Name())));
        }
        for (const Component* component : object->Components()) {
            if (referred.count(component)) {
                std::string name = types.NameOf(component->Type());
                // Built from the object's name, not its id: two objects named "Enemy", each with a
                // referred "Health", give "Enemy.Health" and "Enemy.Health.2".
                writer.Ids.emplace(component, UniqueId(taken, IdBase(object->Name()) + "." +
                                                                  (name.empty() ? std::string("component") : name)));
            }
        }
    }

    Json document = Json::object();
    document["type"] = std::string(type);
    Json list = Json::array();
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const GameObject& object = *objects[i];
        const std::string pointer = JsonPointer::Index("/objects", i);
        Json entry = Json::object();
        if (auto it = writer.Ids.find(&object); it != writer.Ids.end()) {
            entry["id"] = it->second;
        }
        entry["name"] = object.Name();
        // From here on, a property is written only when it differs from its default: active, layer
        // 0, tag "Untagged", zero position, identity rotation, unit scale.
        if (!object.ActiveSelf()) {
            entry["active"] = false;
        }
        if (object.Layer() != 0) {
            entry["layer"] = object.Layer();
        }
        if (object.Tag() != "Untagged") {
            entry["tag"] = object.Tag();
        }
        const Transform& transform = object.GetTransform();
        // A root whose parent is not being written gets no "parent" key, and its local values are
        // written unchanged. For a written parent, at() always finds an id, because the pass above
        // marked the parent of every object as referred to.
        if (const Transform* parent = transform.Parent(); parent != nullptr &&
                                                         writer.Written.count(&parent->GetGameObject())) {
            entry["parent"] = writer.Ids.at(&parent->GetGameObject());
        }
        const Core::Vector3 position = transform.LocalPosition();
        if (position != Core::Vector3::Zero()) {
            entry["position"] = Numbers({position.x, position.y, position.z});
        }
        const Core::Quaternion rotation = transform.LocalRotation();
        // An exact comparison with (0, 0, 0, 1). The equivalent rotation (0, 0, 0, -1) is
        // therefore written out.
        if (rotation.x != 0.0f || rotation.y != 0.0f || rotation.z != 0.0f || rotation.w != 1.0f) {
            entry["rotation"] = Numbers({rotation.x, rotation.y, rotation.z, rotation.w});
        }
        const Core::Vector3 scale = transform.LocalScale();
        if (scale != Core::Vector3::One()) {
            entry["scale"] = Numbers({scale.x, scale.y, scale.z});
        }
        Json components = Json::array();
        const auto& attached = object.Components();
        // Starts at 1, so attached[0] gets no entry in this list, and an object with nothing else
        // has no "components" key.
        for (std::size_t j = 1; j < attached.size(); ++j) {
            Component& component = *attached[j];
            const ComponentType& componentType = component.Type();
            // Uses the index in the written list, not `j`: attached[1] is reported under
            // "/components/0", and a component left out does not shift the pointers of later ones
            // away from their entries.
            const std::string where = JsonPointer::Index(pointer + "/components", components.size());
            const std::string& name = types.NameOf(componentType);
            if (name.empty()) {
                writer.Problem(where, componentType.CppName + " has no registered name and is left out");
                continue;
            }
            Json written = Json::object();
            written["type"] = name;
            if (auto it = writer.Ids.find(&component); it != writer.Ids.end()) {
                written["id"] = it->second;
            }
            // Only components derived from Behaviour have an enabled flag, and the key appears
            // only when it is off.
            if (auto* behaviour = dynamic_cast<const Behaviour*>(&component); behaviour && !behaviour->Enabled()) {
                written["enabled"] = false;
            }
            if (componentType.Fields != nullptr) {
                writer.Fields(*componentType.Fields, componentType.Described(component), written, where);
            }
            components.push_back(std::move(written));
        }
        if (!components.empty()) {
            entry["components"] = std::move(components);
        }
        list.push_back(std::move(entry));
    }
    document["objects"] = std::move(list);
    // Any problem discards the whole document, including the nulls and numbers that stood in for
    // values that could not be written.
    if (!problems.empty()) {
        return problems;
    }
    return document;
}

// Looks up the asset's registered type, and without one returns a single problem at once, since
// there is no type name or field list to write. Fields sit at the top level beside "type", so
// their pointers start from the empty root pointer.
DocumentResult<Json> WriteConfigDocument(const ConfigAssetTypes& types, const ConfigAsset& asset,
                                         const std::string& file) {
    DocumentProblems problems;
    const ConfigAssetType* type = types.TypeOf(asset);
    if (type == nullptr) {
        return DocumentProblems{{file, "", Detail::ShortTypeName(Core::DemangledName(typeid(asset))) +
                                               " is not a registered config type"}};
    }
    Writer writer(file, problems);
    Json document = Json::object();
    document["type"] = type->Name;
    // A type without a field description is still valid and gives a document holding just "type".
    if (type->Fields != nullptr) {
        writer.Fields(*type->Fields, type->Described(const_cast<ConfigAsset&>(asset)), document, "");
    }
    if (!problems.empty()) {
        return problems;
    }
    return document;
}

std::string DocumentText(const Json& document) {
    return document.dump(2) + "\n";
}

} // namespace Engine::Scene
