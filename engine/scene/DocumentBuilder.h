#pragma once
// Internal to the document loaders: turns a scene or prefab document into objects, in steps that a
// loader can spread over frames. Not for use outside engine/scene.
//
// Objects are made under the store's holder, a template root (Runtime::CreateTemplate), so no
// lifecycle callback runs while a document is being built; a prefab's root becomes a template root
// of its own, a scene's roots move into their scene and are activated together. Whatever is not
// handed over is destroyed with the builder.

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/AssetRef.h"
#include "engine/scene/DocumentReader.h"
#include "engine/scene/DocumentResult.h"
#include "engine/scene/DocumentStore.h"
#include "engine/scene/Json.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Scene.h"

namespace Engine::Scene {
class Component;
class GameObject;
} // namespace Engine::Scene

namespace Engine::Scene::Detail {

class ObjectDocumentBuilder {
public:
    enum class Kind { Scene, Prefab };

    // `path` is normalised; `document` is its parsed text (kept alive by the builder).
    ObjectDocumentBuilder(DocumentStore& store, std::string path, std::shared_ptr<const Json> document, Kind kind);
    ~ObjectDocumentBuilder();
    ObjectDocumentBuilder(const ObjectDocumentBuilder&) = delete;
    ObjectDocumentBuilder& operator=(const ObjectDocumentBuilder&) = delete;

    // Makes up to `budget` more objects with their components (prefab instances are cloned). True
    // once every object exists or the document's frame is broken.
    bool BuildSome(std::size_t budget);
    // Parents, fields, overrides and references: once, after BuildSome returned true.
    void Finish();

    bool Failed() const { return !_problems.empty(); }
    const DocumentProblems& Problems() const { return _problems; }
    DocumentProblems TakeProblems() { return std::move(_problems); }
    // Share of the objects made so far, 0..1.
    float Fraction() const;

    // After a clean prefab build: the template root and where each local id sits in it. The
    // builder lets go of the objects.
    Ref<GameObject> TakeTemplate(std::map<std::string, IdLocation, std::less<>>& ids);
    // After a clean scene build: moves the roots into `scene` in document order and activates those
    // the document marks active, all at once. The builder lets go of the objects.
    void ActivateIn(Scene scene);

private:
    struct ComponentEntry {
        Ref<Component> Made;
    };
    struct ObjectEntry {
        const Json* Value = nullptr;
        std::string Pointer;
        Ref<GameObject> Made;
        bool Broken = false; // its own problems are reported; references to it stay quiet
        std::shared_ptr<const AssetEntry> Prefab; // set for a prefab instance
        std::vector<ComponentEntry> Components;
    };
    struct IdTarget {
        std::size_t Entry = 0;
        int ComponentIndex = -1; // -1: the object
        std::string Pointer;     // where the id is written
    };

    bool CheckFrame();
    void MakeEntry(std::size_t index);
    void MakeComponent(ObjectEntry& entry, std::size_t entryIndex, const Json& value, std::size_t componentIndex,
                       const std::string& pointer);
    void ApplyObjectKeys(GameObject& object, const Json& value, const std::string& pointer);
    void RegisterId(const Json& value, IdTarget target, const std::string& pointer);
    void SetParents();
    void ReadComponentFields(ObjectEntry& entry);
    void ApplyOverrides(ObjectEntry& entry);
    Object* Resolve(std::string_view id, const std::string& pointer);
    Object* ResolveInInstance(const ObjectEntry& entry, std::string_view id, const std::string& pointer);
    void DestroyAll();

    DocumentStore& _store;
    // Documents that fail while this build lives are reported once, however often they are used.
    std::unique_ptr<DocumentStore::LoadRound> _round;
    std::string _path;
    std::string _file;
    std::shared_ptr<const Json> _document;
    Kind _kind;
    DocumentProblems _problems;
    DocumentReader _reader;

    const Json* _objects = nullptr;
    std::size_t _next = 0;
    bool _started = false;
    bool _finished = false;
    bool _frameBroken = false;
    bool _handedOver = false;
    std::vector<ObjectEntry> _entries;
    std::map<std::string, IdTarget, std::less<>> _ids;
    std::vector<Ref<GameObject>> _roots;
};

} // namespace Engine::Scene::Detail
