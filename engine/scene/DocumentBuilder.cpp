/*
 * Turns a parsed scene or prefab document into game objects in two passes. BuildSome makes the
 * objects and their components, a budgeted number per call, and records their ids; Finish then
 * links parents, reads component fields and applies overrides, since these may name an object that
 * stands later in the document. Problems gather in one shared list instead of stopping the build,
 * and an empty Made reference marks whatever could not be made. After Finish the caller takes a
 * prefab with TakeTemplate or places a scene with ActivateIn; if neither happens, the destructor
 * destroys the objects.
 */
#include "engine/scene/DocumentBuilder.h"

#include <algorithm>
#include <array>

#include "engine/scene/DocumentStore.h"
#include "engine/scene/Runtime.h"

namespace Engine::Scene::Detail {

namespace {

// Every key an entry of "objects" may hold; MakeEntry reports others. The array size is written
// out, so a new key needs a larger number too: a size too large would leave an empty view at the
// end, which Contains would then accept as a key.
constexpr std::array<std::string_view, 12> ObjectKeys = {"id",       "name",     "active",     "layer",
                                                         "tag",      "parent",   "position",   "rotation",
                                                         "scale",    "components", "prefab",   "overrides"};
// The subset of ObjectKeys that ApplyObjectKeys reads, and so the keys an override of an object
// may change besides "target". A property added to ApplyObjectKeys belongs in both lists, or it is
// applied and still reported as unknown.
constexpr std::array<std::string_view, 7> PropertyKeys = {"name",  "active",   "layer", "tag",
                                                          "position", "rotation", "scale"};

template <std::size_t N> bool Contains(const std::array<std::string_view, N>& keys, std::string_view key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Copies the views into owning strings for Suggestion. Callers need it only while wording a
// problem, so valid documents do not pay for the copy.
template <std::size_t N> std::vector<std::string> Names(const std::array<std::string_view, N>& keys) {
    return {keys.begin(), keys.end()};
}


// The result points into the document itself, so it is good only while that document lives; the
// builder's _document keeps it alive for the whole build. Null means the key is absent, which
// differs from a key written with the value null.
const Json* Member(const Json& object, std::string_view key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// Child indices from `root` down to `object`; false when `object` is not inside `root`.
bool PathFrom(const Transform& root, const Transform& object, std::vector<std::uint32_t>& path) {
    // The walk goes upwards, so the indices arrive deepest first and are reversed at the end. An
    // object that is the first child of the root's third child collects 0, then 2, and ends as {2,
    // 0}. The root itself gives an empty path.
    path.clear();
    for (const Transform* t = &object; t != &root; t = t->Parent()) {
        // The top of the hierarchy was reached without meeting `root`. The path is left half
        // filled here, so callers must drop it when the result is false.
        if (t == nullptr) {
            return false;
        }
        path.push_back(static_cast<std::uint32_t>(t->SiblingIndex()));
    }
    std::reverse(path.begin(), path.end());
    return true;
}

// Counts the components of the same type that come before this one on its object. With components
// A, B, A the last one gets 1. ResolveInInstance counts in the same way to find the matching
// component on a copy, so the two must stay in step.
std::uint32_t OccurrenceOf(const Component& component) {
    std::uint32_t count = 0;
    for (const Component* other : component.GetGameObject().Components()) {
        if (other == &component) {
            break;
        }
        if (&other->Type() == &component.Type()) {
            ++count;
        }
    }
    return count;
}

} // namespace

// The initialisers rely on the member order in the class: _file is computed from the member _path
// because the parameter has been moved from by then, and _problems must exist before _reader
// receives it. The callback captures `this`, which is one reason the builder must not be copied.
ObjectDocumentBuilder::ObjectDocumentBuilder(DocumentStore& store, std::string path,
                                             std::shared_ptr<const Json> document, Kind kind)
    : _store(store),
      _round(std::make_unique<DocumentStore::LoadRound>(store)),
      _path(std::move(path)),
      _file(store.DisplayPath(_path)),
      _document(std::move(document)),
      _kind(kind),
      _reader(store, _file, _problems,
              [this](std::string_view id, const std::string& pointer) { return Resolve(id, pointer); }) {}

ObjectDocumentBuilder::~ObjectDocumentBuilder() {
    if (!_handedOver) {
        DestroyAll();
    }
}

// Counts only the objects made by BuildSome, so 3 of 4 entries give 0.75 and the value is already
// 1 before Finish runs. With no entries to divide by, it jumps from 0 to 1 at the first BuildSome
// call.
float ObjectDocumentBuilder::Fraction() const {
    if (_objects == nullptr || _entries.empty()) {
        return _started ? 1.0f : 0.0f;
    }
    return static_cast<float>(_next) / static_cast<float>(_entries.size());
}

// Checks the outermost level and sets _objects only when there is an array to build from. A false
// result alone does not stop the build: a wrong "type" returns false with _objects set, so the
// entries are still made and their problems show up in the same run.
bool ObjectDocumentBuilder::CheckFrame() {
    const Json& document = *_document;
    const char* kindName = _kind == Kind::Scene ? "Scene" : "Prefab";
    if (!document.is_object()) {
        _reader.Mismatch("", std::string("a ") + kindName + " document {\"type\": \"" + kindName +
                                 "\", \"objects\": [...]}",
                         document);
        return false;
    }
    bool ok = true;
    if (const Json* type = Member(document, "type"); type == nullptr) {
        _reader.Problem("", std::string("missing field \"type\" (\"") + kindName + "\")");
        ok = false;
    } else if (!type->is_string() || type->get_ref<const std::string&>() != kindName) {
        _reader.Mismatch("/type", Quoted(kindName), *type);
        ok = false;
    }
    for (const auto& [key, value] : document.items()) {
        if (key != "type" && key != "objects") {
            _reader.Problem(JsonPointer::Key("", key), "unknown key " + Quoted(key) + " of a " + kindName +
                                                           " document (keys: type, objects)");
        }
    }
    const Json* objects = Member(document, "objects");
    if (objects == nullptr) {
        _reader.Problem("", "missing field \"objects\" (an array of objects)");
        return false;
    }
    if (!objects->is_array()) {
        _reader.Mismatch("/objects", "an array of objects", *objects);
        return false;
    }
    _objects = objects;
    // The entries get their final size once, here. MakeEntry and later steps hold references into
    // this vector, so it must not grow afterwards.
    _entries.resize(objects->size());
    return ok;
}

bool ObjectDocumentBuilder::BuildSome(std::size_t budget) {
    if (!_started) {
        _started = true;
        if (!CheckFrame()) {
            // Only a missing list of objects counts as a broken frame; a wrong or missing "type"
            // does not.
            _frameBroken = _objects == nullptr;
        }
    }
    // True means there is nothing left to make, not that the build succeeded; callers learn that
    // from Failed().
    if (_objects == nullptr) {
        return true;
    }
    // _next survives between calls, so each call goes on where the last one stopped. With 10
    // entries and a budget of 4 the calls make 4, 4 and 2 objects, and the third returns true. A
    // budget of 0 makes nothing. One unit covers a whole entry, including its components and any
    // prefab it has to load.
    for (; _next < _entries.size() && budget > 0; --budget) {
        MakeEntry(_next++);
    }
    return _next >= _entries.size();
}

// Ids of objects and components share one map, so a component cannot reuse the id of an object. A
// refused id only adds a problem; the object or component that carries it is still made.
void ObjectDocumentBuilder::RegisterId(const Json& value, IdTarget target, const std::string& pointer) {
    if (!value.is_string() || value.get_ref<const std::string&>().empty()) {
        _reader.Mismatch(pointer, "an id (a non-empty string)", value);
        return;
    }
    const auto& id = value.get_ref<const std::string&>();
    // Resolve cuts a reference at its first "/", which is unambiguous only because no id written
    // in a document contains one.
    if (id.find('/') != std::string::npos) {
        _reader.Problem(pointer, "the id " + Quoted(id) + " contains \"/\", which separates the ids of prefab instances");
        return;
    }
    // The first use wins. If /objects/0/id and /objects/3/id both say "door", the second is
    // reported with the place of the first, and references to "door" keep leading to entry 0.
    if (auto it = _ids.find(id); it != _ids.end()) {
        _reader.Problem(pointer, "the id " + Quoted(id) + " is already used at " + it->second.Pointer);
        return;
    }
    target.Pointer = pointer;
    _ids.emplace(id, std::move(target));
}

// Writes only the keys that are present and read without error, so everything else keeps its
// value. That lets the same method serve a new object, a prefab instance that keeps what its
// prefab set, and an override of an object inside an instance.
void ObjectDocumentBuilder::ApplyObjectKeys(GameObject& object, const Json& value, const std::string& pointer) {
    if (const Json* name = Member(value, "name")) {
        std::string text;
        if (_reader.ReadString(*name, text, JsonPointer::Key(pointer, "name"))) {
            object.SetName(std::move(text));
        }
    }
    if (const Json* active = Member(value, "active")) {
        bool flag = true;
        if (_reader.ReadBool(*active, flag, JsonPointer::Key(pointer, "active"))) {
            object.SetActive(flag);
        }
    }
    if (const Json* layer = Member(value, "layer")) {
        int number = 0;
        const std::string where = JsonPointer::Key(pointer, "layer");
        if (_reader.ReadInt(*layer, number, where)) {
            // A number out of range is reported and the object stays on the layer it had.
            if (number < 0 || number >= GameObject::LayerCount) {
                _reader.Problem(where, "layer " + std::to_string(number) + " is outside 0..31");
            } else {
                object.SetLayer(number);
            }
        }
    }
    if (const Json* tag = Member(value, "tag")) {
        std::string text;
        if (_reader.ReadString(*tag, text, JsonPointer::Key(pointer, "tag"))) {
            object.SetTag(std::move(text));
        }
    }
    Transform& transform = object.GetTransform();
    if (const Json* position = Member(value, "position")) {
        Core::Vector3 v;
        if (_reader.ReadVector3(*position, v, JsonPointer::Key(pointer, "position"))) {
            transform.SetLocalPosition(v);
        }
    }
    if (const Json* rotation = Member(value, "rotation")) {
        Core::Quaternion q;
        if (_reader.ReadRotation(*rotation, q, JsonPointer::Key(pointer, "rotation"))) {
            transform.SetLocalRotation(q);
        }
    }
    if (const Json* scale = Member(value, "scale")) {
        Core::Vector3 v;
        if (_reader.ReadVector3(*scale, v, JsonPointer::Key(pointer, "scale"))) {
            transform.SetLocalScale(v);
        }
    }
}

void ObjectDocumentBuilder::MakeEntry(std::size_t index) {
    ObjectEntry& entry = _entries[index];
    const Json& value = (*_objects)[index];
    entry.Value = &value;
    entry.Pointer = JsonPointer::Index("/objects", index);
    // Each early return below leaves the flag set, which is how Resolve knows to return null
    // without a second problem.
    entry.Broken = true; // until it exists
    if (!value.is_object()) {
        _reader.Mismatch(entry.Pointer, "an object {\"name\": ..., \"components\": [...]}", value);
        return;
    }
    // Looked up before the key loop because "overrides" is allowed only together with "prefab".
    const Json* prefab = Member(value, "prefab");
    for (const auto& [key, member] : value.items()) {
        if (!Contains(ObjectKeys, key)) {
            _reader.Problem(JsonPointer::Key(entry.Pointer, key),
                            "unknown key " + Quoted(key) + " of an object" + Suggestion(key, Names(ObjectKeys)));
        } else if (key == "overrides" && prefab == nullptr) {
            _reader.Problem(JsonPointer::Key(entry.Pointer, key),
                            "overrides apply to prefab instances, and this object has no \"prefab\"");
        }
    }
    // Registered before the object is made, so the id is known even if the prefab fails to load.
    // References to it then stay quiet instead of being reported as unknown ids.
    if (const Json* id = Member(value, "id")) {
        RegisterId(*id, {index, -1, {}}, JsonPointer::Key(entry.Pointer, "id"));
    }

    Runtime& runtime = _store.GetRuntime();
    Transform& holder = _store.Holder();
    GameObject* object = nullptr;
    if (prefab != nullptr) {
        const std::string where = JsonPointer::Key(entry.Pointer, "prefab");
        if (!prefab->is_string()) {
            _reader.Mismatch(where, "path of a prefab document", *prefab);
            return;
        }
        auto loaded =
            _store.LoadEntryFrom(prefab->get_ref<const std::string&>(), &AssetRefKindOf<GameObject>(), _file, where);
        if (!loaded) {
            DocumentProblems problems = loaded.TakeProblems();
            // The prefab's own problems become problems of this document, so a scene that uses a
            // broken prefab fails as well.
            _problems.insert(_problems.end(), problems.begin(), problems.end());
            return;
        }
        // Kept for the life of the entry: ResolveInInstance and TakeTemplate look up the prefab's
        // ids through it, and Finish uses it to tell instances from plain objects.
        entry.Prefab = std::move(loaded).Value();
        const GameObject* original = entry.Prefab->Template.Get();
        if (original == nullptr) {
            _reader.Problem(where, "the prefab " + entry.Prefab->Path + " is no longer loaded");
            return;
        }
        // Created below the holder, as are plain objects. Finish recognises roots by that parent,
        // so an object made anywhere else would not be counted as one.
        object = &runtime.Instantiate(*original, &holder);
    } else {
        object = &runtime.CreateObject("GameObject", &holder);
    }
    entry.Made = object;
    entry.Broken = false;
    // Runs after the copy is made, so keys written on the entry win over the prefab's values.
    ApplyObjectKeys(*object, value, entry.Pointer);

    const Json* components = Member(value, "components");
    if (components == nullptr) {
        return;
    }
    const std::string listPointer = JsonPointer::Key(entry.Pointer, "components");
    if (!components->is_array()) {
        _reader.Mismatch(listPointer, "an array of components", *components);
        return;
    }
    // Sized to the whole list before any component is made, so slot j always belongs to element j
    // of the document. A component that fails leaves its slot empty rather than shifting the later
    // ones. For a prefab instance these are only the components added by this document, not those
    // copied from the prefab.
    entry.Components.resize(components->size());
    for (std::size_t j = 0; j < components->size(); ++j) {
        MakeComponent(entry, index, (*components)[j], j, JsonPointer::Index(listPointer, j));
    }
}

// Adds one component and sets its enabled flag, but leaves its fields alone, because they may
// refer to objects that do not exist yet; ReadComponentFields handles them later. Each early
// return leaves the slot in entry.Components empty, and later steps skip it.
void ObjectDocumentBuilder::MakeComponent(ObjectEntry& entry, std::size_t entryIndex, const Json& value,
                                          std::size_t componentIndex, const std::string& pointer) {
    if (!value.is_object()) {
        _reader.Mismatch(pointer, "a component {\"type\": ...}", value);
        return;
    }
    // As with objects, the id is registered before the type is checked, so a reference to a
    // component that could not be made resolves to null without an extra "no such id" problem.
    if (const Json* id = Member(value, "id")) {
        RegisterId(*id, {entryIndex, static_cast<int>(componentIndex), {}}, JsonPointer::Key(pointer, "id"));
    }
    const Json* typeName = Member(value, "type");
    if (typeName == nullptr) {
        _reader.Problem(pointer, "missing field \"type\" (the component's registered name)");
        return;
    }
    const std::string typePointer = JsonPointer::Key(pointer, "type");
    if (!typeName->is_string()) {
        _reader.Mismatch(typePointer, "a component type name", *typeName);
        return;
    }
    const auto& name = typeName->get_ref<const std::string&>();
    const TypeRegistry& types = _store.GetRuntime().Types();
    // Caught before the registry lookup so that the message can say where these values belong.
    if (name == "Transform") {
        _reader.Problem(typePointer, "every object has its Transform; write position, rotation and scale on the object");
        return;
    }
    const ComponentType* type = types.FindComponent(name);
    if (type == nullptr) {
        _reader.Problem(typePointer,
                        "unknown component type " + Quoted(name) + Suggestion(name, types.ComponentNames()));
        return;
    }
    if (type->Add == nullptr) {
        _reader.Problem(typePointer, name + " cannot be made from a document: it has no default constructor");
        return;
    }
    Component* component = entry.Made->AddComponent(*type);
    if (component == nullptr) {
        _reader.Problem(typePointer, name + " could not be added");
        return;
    }
    entry.Components[componentIndex].Made = component;
    if (const Json* enabled = Member(value, "enabled")) {
        const std::string where = JsonPointer::Key(pointer, "enabled");
        bool flag = true;
        if (_reader.ReadBool(*enabled, flag, where)) {
            // Only a Behaviour has an enabled state, so the key is reported on any other
            // component, even when its value is true.
            if (auto* behaviour = dynamic_cast<Behaviour*>(component)) {
                behaviour->SetEnabled(flag);
            } else {
                _reader.Problem(where, name + " is not a behaviour and cannot be disabled");
            }
        }
    }
}

// Runs once; later calls return at once, which keeps roots from being listed twice. All objects
// must exist by now, so that parents and references can point forwards as well as backwards in the
// document.
void ObjectDocumentBuilder::Finish() {
    if (_finished) {
        return;
    }
    _finished = true;
    if (_objects == nullptr) {
        return;
    }
    SetParents();
    // Within an entry, the fields of its added components come before its overrides, so an
    // override that targets such a component has the last word.
    for (ObjectEntry& entry : _entries) {
        if (entry.Made) {
            ReadComponentFields(entry);
            if (entry.Prefab) {
                ApplyOverrides(entry);
            }
        }
    }
    const Transform& holder = _store.Holder();
    for (ObjectEntry& entry : _entries) {
        // An object still directly under the holder got no parent in SetParents. Entries are
        // visited in document order, and _roots keeps that order for ActivateIn.
        if (entry.Made && entry.Made->GetTransform().Parent() == &holder) {
            _roots.push_back(entry.Made);
        }
    }
    if (_kind == Kind::Prefab && _roots.size() != 1 && !_frameBroken) {
        // With broken objects the count means little; only say it when everything else is fine.
        if (_problems.empty() || _roots.size() > 1) {
            _reader.Problem("/objects", "a prefab has exactly one root object (one without a parent), found " +
                                            std::to_string(_roots.size()));
        }
    }
}

// Links objects once all of them exist, so a child may be listed before its parent. The parent may
// also be an object inside a prefab instance, written as "instance/inner". On any problem the
// object stays under the holder.
void ObjectDocumentBuilder::SetParents() {
    for (ObjectEntry& entry : _entries) {
        if (!entry.Made) {
            continue;
        }
        const Json* parent = Member(*entry.Value, "parent");
        if (parent == nullptr || parent->is_null()) {
            continue;
        }
        const std::string where = JsonPointer::Key(entry.Pointer, "parent");
        if (!parent->is_string()) {
            _reader.Mismatch(where, "the id of the parent object (or null)", *parent);
            continue;
        }
        const auto& id = parent->get_ref<const std::string&>();
        Object* target = Resolve(id, where);
        if (target == nullptr) {
            continue;
        }
        auto* parentObject = dynamic_cast<GameObject*>(target);
        if (parentObject == nullptr) {
            _reader.Problem(where, "the parent must be an object; " + Quoted(id) + " is a component");
            continue;
        }
        Transform& child = entry.Made->GetTransform();
        // Tested against the links made so far. If A names B as parent and B names A, A is first
        // put under B; when B's turn comes, A is already below it, so B's link is reported and not
        // made. This keeps the hierarchy a tree, on which the upward walk in PathFrom depends.
        if (parentObject->GetTransform().IsChildOf(child)) {
            _reader.Problem(where, parentObject == entry.Made.Get()
                                       ? "an object cannot be its own parent"
                                       : "parent cycle: " + Quoted(id) + " is already below this object");
            continue;
        }
        child.SetParent(&parentObject->GetTransform(), false);
    }
}

// Fills the components made by MakeComponent, pairing slot j with element j of the document's
// list. This runs after every object exists, so references in the fields can resolve to any of
// them.
void ObjectDocumentBuilder::ReadComponentFields(ObjectEntry& entry) {
    const Json* components = Member(*entry.Value, "components");
    if (components == nullptr || !components->is_array()) {
        return;
    }
    const std::string listPointer = JsonPointer::Key(entry.Pointer, "components");
    for (std::size_t j = 0; j < entry.Components.size(); ++j) {
        Component* component = entry.Components[j].Made.Get();
        if (component == nullptr) {
            continue;
        }
        const Json& value = (*components)[j];
        const ComponentType& type = component->Type();
        // Reading "type" without a check is sound here: a filled slot means MakeComponent found an
        // object with a string under that key. The three names at the end were handled there too
        // and are not fields of the component.
        _reader.ReadFields(value, type.Fields, value["type"].get_ref<const std::string&>(), type.Described(*component),
                           JsonPointer::Index(listPointer, j), {"type", "id", "enabled"});
    }
}

// Each override picks a target, then changes either one component or the object's own properties.
// A bad override is reported and skipped, and the ones after it still apply. They run in list
// order, so if two set the same value the later one stays.
void ObjectDocumentBuilder::ApplyOverrides(ObjectEntry& entry) {
    const Json* overrides = Member(*entry.Value, "overrides");
    if (overrides == nullptr) {
        return;
    }
    const std::string listPointer = JsonPointer::Key(entry.Pointer, "overrides");
    if (!overrides->is_array()) {
        _reader.Mismatch(listPointer, "an array of overrides", *overrides);
        return;
    }
    const TypeRegistry& types = _store.GetRuntime().Types();
    for (std::size_t k = 0; k < overrides->size(); ++k) {
        const Json& change = (*overrides)[k];
        const std::string pointer = JsonPointer::Index(listPointer, k);
        if (!change.is_object()) {
            _reader.Mismatch(pointer, "an override {\"target\": ..., \"component\": ..., <fields>}", change);
            continue;
        }
        // Without a "target" the change applies to the root of the instance.
        Object* target = entry.Made.Get();
        std::string targetName = entry.Prefab->Path + " (its root)";
        if (const Json* id = Member(change, "target")) {
            const std::string where = JsonPointer::Key(pointer, "target");
            if (!id->is_string()) {
                _reader.Mismatch(where, "an id inside the prefab", *id);
                continue;
            }
            // The id is looked up among the prefab's ids, not the document's, so it is written
            // without the instance's own id in front.
            target = ResolveInInstance(entry, id->get_ref<const std::string&>(), where);
            if (target == nullptr) {
                continue;
            }
            targetName = Quoted(id->get_ref<const std::string&>()) + " of " + entry.Prefab->Path;
        }
        // Null means the target is an object; the casts to GameObject below depend on that.
        auto* component = dynamic_cast<Component*>(target);
        if (const Json* typeName = Member(change, "component")) {
            const std::string where = JsonPointer::Key(pointer, "component");
            if (component != nullptr) {
                _reader.Problem(where, "the target is a component already; leave out \"component\"");
                continue;
            }
            if (!typeName->is_string()) {
                _reader.Mismatch(where, "a component type name", *typeName);
                continue;
            }
            const auto& name = typeName->get_ref<const std::string&>();
            const ComponentType* type = types.FindComponent(name);
            if (type == nullptr) {
                _reader.Problem(where, "unknown component type " + Quoted(name) + Suggestion(name, types.ComponentNames()));
                continue;
            }
            int index = 0;
            if (const Json* nth = Member(change, "index")) {
                if (!_reader.ReadInt(*nth, index, JsonPointer::Key(pointer, "index"))) {
                    continue;
                }
            }
            int seen = 0;
            for (Component* candidate : static_cast<GameObject*>(target)->Components()) {
                // `seen` rises only when the type matches, because && stops early otherwise. With
                // components Light, Sound, Light and "index" 1, the first Light takes seen from 0
                // to 1, Sound leaves it, and the second Light is chosen. Without "index" the first
                // match is taken.
                if (&candidate->Type() == type && seen++ == index) {
                    component = candidate;
                    break;
                }
            }
            if (component == nullptr) {
                _reader.Problem(where, "the object " + targetName + " has no " + name +
                                           (index > 0 ? " number " + std::to_string(index) : std::string()));
                continue;
            }
        }
        if (component != nullptr) {
            if (const Json* enabled = Member(change, "enabled")) {
                bool flag = true;
                const std::string where = JsonPointer::Key(pointer, "enabled");
                if (_reader.ReadBool(*enabled, flag, where)) {
                    if (auto* behaviour = dynamic_cast<Behaviour*>(component)) {
                        behaviour->SetEnabled(flag);
                    } else {
                        _reader.Problem(where, "this component is not a behaviour and cannot be disabled");
                    }
                }
            }
            const ComponentType& type = component->Type();
            std::string name = types.NameOf(type);
            // The name is for messages; the C++ name steps in when the registry has none for this
            // type.
            _reader.ReadFields(change, type.Fields, name.empty() ? type.CppName : name, type.Described(*component),
                               pointer, {"target", "component", "index", "enabled"});
            continue;
        }
        for (const auto& [key, value] : change.items()) {
            if (key != "target" && !Contains(PropertyKeys, key)) {
                _reader.Problem(JsonPointer::Key(pointer, key),
                                "unknown key " + Quoted(key) + " of an object override" +
                                    Suggestion(key, Names(PropertyKeys)) +
                                    "; to change a component's fields, name it with \"component\"");
            }
        }
        ApplyObjectKeys(*static_cast<GameObject*>(target), change, pointer);
    }
}

// Turns an id written in this document into its object or component. A plain id is looked up
// directly; "a/b" means id "b" inside the prefab instance "a". Null comes with a problem, except
// when the named object or component itself failed, since that was already reported.
Object* ObjectDocumentBuilder::Resolve(std::string_view id, const std::string& pointer) {
    const std::size_t slash = id.find('/');
    // Without a slash the position is npos, and substr then yields the whole id.
    const std::string_view head = id.substr(0, slash);
    auto it = _ids.find(head);
    if (it == _ids.end()) {
        std::vector<std::string> known;
        for (const auto& [name, target] : _ids) {
            known.push_back(name);
        }
        _reader.Problem(pointer, "no object or component has the id " + Quoted(head) + Suggestion(head, known));
        return nullptr;
    }
    const IdTarget& target = it->second;
    const ObjectEntry& entry = _entries[target.Entry];
    if (entry.Broken || !entry.Made) {
        return nullptr; // its own problem is reported where it is written
    }
    if (slash == std::string_view::npos) {
        if (target.ComponentIndex < 0) {
            return entry.Made.Get();
        }
        // May be null when the component could not be made.
        return entry.Components[static_cast<std::size_t>(target.ComponentIndex)].Made.Get();
    }
    if (target.ComponentIndex >= 0 || !entry.Prefab) {
        _reader.Problem(pointer, Quoted(head) + " is not a prefab instance, so " + Quoted(id) + " names nothing");
        return nullptr;
    }
    // Everything after the first slash is passed on whole. For "base/turret/barrel" the prefab of
    // "base" is asked for "turret/barrel", a joined id that TakeTemplate stored when that prefab
    // was built.
    return ResolveInInstance(entry, id.substr(slash + 1), pointer);
}

// Finds, in this copy, what an id names in its prefab. The prefab stores positions rather than
// pointers, because each instance has objects of its own: a path of child indices from the root,
// and for a component its type and its place among those of the same type.
Object* ObjectDocumentBuilder::ResolveInInstance(const ObjectEntry& entry, std::string_view id,
                                                 const std::string& pointer) {
    auto it = entry.Prefab->Ids.find(id);
    if (it == entry.Prefab->Ids.end()) {
        std::vector<std::string> known;
        for (const auto& [name, location] : entry.Prefab->Ids) {
            known.push_back(name);
        }
        _reader.Problem(pointer, "the prefab " + entry.Prefab->Path + " has no id " + Quoted(id) + Suggestion(id, known));
        return nullptr;
    }
    const IdLocation& location = it->second;
    Transform* transform = &entry.Made->GetTransform();
    // {2, 0} goes to the third child of the instance's root and then to that child's first child;
    // an empty path stays at the root.
    for (std::uint32_t index : location.ChildPath) {
        if (index >= transform->ChildCount()) {
            transform = nullptr;
            break;
        }
        transform = transform->GetChild(index);
    }
    if (transform != nullptr) {
        GameObject& object = transform->GetGameObject();
        if (location.Component == nullptr) {
            return &object;
        }
        std::uint32_t seen = 0;
        for (Component* component : object.Components()) {
            // The same count as in OccurrenceOf: only components of the wanted type advance
            // `seen`.
            if (&component->Type() == location.Component && seen++ == location.Occurrence) {
                return component;
            }
        }
    }
    _reader.Problem(pointer, Quoted(id) + " of " + entry.Prefab->Path +
                                 " is missing from this instance (a component that cannot be copied?)");
    return nullptr;
}

// Needs Finish to have run, since that fills _roots. On failure it returns an empty reference with
// `ids` cleared, and the builder keeps the objects and destroys them later.
Ref<GameObject> ObjectDocumentBuilder::TakeTemplate(std::map<std::string, IdLocation, std::less<>>& ids) {
    ids.clear();
    if (Failed() || _roots.size() != 1 || !_roots.front()) {
        return {};
    }
    const Transform& root = _roots.front()->GetTransform();
    for (const auto& [id, target] : _ids) {
        const ObjectEntry& entry = _entries[target.Entry];
        if (!entry.Made) {
            continue;
        }
        IdLocation location;
        // Positions are stored relative to the root, so they stay valid in every copy of the
        // template.
        if (!PathFrom(root, entry.Made->GetTransform(), location.ChildPath)) {
            continue;
        }
        if (target.ComponentIndex >= 0) {
            const Component* component = entry.Components[static_cast<std::size_t>(target.ComponentIndex)].Made.Get();
            if (component == nullptr) {
                continue;
            }
            location.Component = &component->Type();
            location.Occurrence = OccurrenceOf(*component);
        } else if (entry.Prefab) {
            for (const auto& [innerId, inner] : entry.Prefab->Ids) {
                IdLocation nested = inner;
                // The instance's path goes in front of the inner one. If "turret" sits at {2} and
                // its prefab has "barrel" at {1}, this stores "turret/barrel" at {2, 1}. The inner
                // ids may be joined ones already, so any depth of nesting works.
                nested.ChildPath.insert(nested.ChildPath.begin(), location.ChildPath.begin(), location.ChildPath.end());
                ids.emplace(id + "/" + innerId, std::move(nested));
            }
        }
        // The move must come after the loop above, which still reads location.ChildPath for each
        // inner id.
        ids.emplace(id, std::move(location));
    }
    // From here on the destructor leaves the objects alone; the caller is responsible for the
    // template.
    _handedOver = true;
    // The template becomes a template root of its own, outside every scene.
    _roots.front()->GetTransform().SetParent(nullptr, false);
    return _roots.front();
}

// Unlike TakeTemplate this does not look at Failed(), so the caller checks it first. The handover
// is marked before the first root moves, and from then on the destructor destroys nothing.
void ObjectDocumentBuilder::ActivateIn(Scene scene) {
    Runtime& runtime = _store.GetRuntime();
    std::vector<GameObject*> activate;
    _handedOver = true;
    for (const Ref<GameObject>& root : _roots) {
        GameObject* object = root.Get();
        if (object == nullptr) {
            continue;
        }
        const bool active = object->ActiveSelf();
        // Inactive while it moves, so nothing wakes before the whole batch is in place.
        object->SetActive(false);
        object->GetTransform().SetParent(nullptr, false); // a template root for a moment
        runtime.MoveToScene(*object, scene);
        // Remembers the state the document asked for, since the object has just been switched off
        // for the move. Roots marked inactive are moved too but stay off.
        if (active) {
            activate.push_back(object);
        }
    }
    runtime.SetActiveTogether(activate);
}

// Goes through the entries from last to first and fetches each object through its reference, so
// entries that never got an object are passed over.
void ObjectDocumentBuilder::DestroyAll() {
    Runtime& runtime = _store.GetRuntime();
    for (auto it = _entries.rbegin(); it != _entries.rend(); ++it) {
        if (GameObject* object = it->Made.Get()) {
            runtime.DestroyImmediate(*object);
        }
    }
}

} // namespace Engine::Scene::Detail
