#pragma once
// SceneManager: scenes by build index or by catalogue name, loaded from scene documents.
//
//   SceneManager scenes(store, buildList);       // registers itself in runtime.Services()
//   scenes.LoadScene(1);                         // replaces every loaded scene at the end of the frame
//   AsyncOperation op = scenes.LoadSceneAsync("Level_01", LoadSceneMode::Additive);
//   ... each frame: if (op.IsDone()) ...; bar = op.Progress();
//
// Every switch happens between frames, in the Runtime's end-of-frame queue (frame step 8): the
// objects of a loaded scene exist and are active together before the first Awake/OnEnable runs, and
// they Start before their first Update in the next frame. Objects kept with DontDestroyOnLoad
// survive every replacement. An asynchronous load does its work over several frames (one step per
// frame: parse, then make the objects ObjectsPerFrame at a time, then fill their fields and activate
// them), so Progress advances frame by frame. A document with errors loads nothing: the operation
// fails, its problems are logged, the loaded scenes stay as they were.
//
// Names resolve only through the build list and catalogue (BuildList); a name that is not there
// (a path, "..", a typo) fails the operation without reading anything.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/EndOfFrameStep.h"
#include "engine/scene/BuildList.h"
#include "engine/scene/Scene.h"

namespace Engine::Scene {

class DocumentStore;
class Runtime;

namespace Detail {
struct SceneOperation;
} // namespace Detail

enum class LoadSceneMode {
    Single,  // replaces every loaded scene; the new one becomes the active scene
    Additive // joins the loaded scenes; the active scene stays
};

// A handle on an asynchronous scene load or unload. Copies share the operation; poll it once per
// frame. A default-constructed one refers to nothing (IsValid false, IsDone false).
class AsyncOperation {
public:
    AsyncOperation() = default;

    bool IsValid() const { return _op != nullptr; }
    // Finished, successfully or not.
    bool IsDone() const;
    // 0 when requested, 1 once done; in between it grows as the frames do the work.
    float Progress() const;
    bool Failed() const;
    // Why it failed: one problem per line ("file: /pointer: message").
    const std::string& Error() const;
    // The scene a load made, once done; invalid otherwise (and for unloads).
    Scene GetScene() const;

private:
    friend class SceneManager;
    explicit AsyncOperation(std::shared_ptr<const Detail::SceneOperation> op) : _op(std::move(op)) {}

    std::shared_ptr<const Detail::SceneOperation> _op;
};

class SceneManager {
public:
    // Objects an asynchronous load makes per frame.
    static constexpr std::size_t ObjectsPerFrame = 256;

    // The store and its Runtime must outlive the manager.
    SceneManager(DocumentStore& store, BuildList buildList);
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    const BuildList& GetBuildList() const { return _buildList; }

    // Replaces every loaded scene with the build-list scene at `buildIndex`, at the end of this frame
    // (or of the next frame when called outside one). False, with an error logged, when the index is
    // outside the build list.
    bool LoadScene(int buildIndex);
    // The same by catalogue name.
    bool LoadScene(std::string_view name);
    AsyncOperation LoadSceneAsync(std::string_view name, LoadSceneMode mode);
    // Unloads the first loaded scene of that name at the end of this frame. Fails for a name outside
    // the catalogue, a scene that is not loaded, or the only loaded scene.
    AsyncOperation UnloadSceneAsync(std::string_view name);

    Scene GetActiveScene() const;
    // New objects go into the active scene. False (and an error) for a scene that is not loaded.
    bool SetActiveScene(Scene scene);
    // Loaded scenes, the most recently loaded last; the scene of DontDestroyOnLoad objects is not
    // among them.
    std::size_t SceneCount() const;
    // An invalid Scene when the index is out of range.
    Scene GetSceneAt(std::size_t index) const;
    // The first loaded scene of that name, or an invalid Scene.
    Scene GetSceneByName(std::string_view name) const;

    // Operations requested and not finished.
    std::size_t PendingCount() const { return _pending.size(); }

private:
    std::shared_ptr<Detail::SceneOperation> Request(std::string_view name, bool unload, LoadSceneMode mode,
                                                   bool immediate);
    void Pump();
    void Step(Detail::SceneOperation& op);
    void Fail(Detail::SceneOperation& op, const std::string& what, const std::string& reason,
              const DocumentProblems* problems = nullptr);

    DocumentStore& _store;
    Runtime& _runtime;
    BuildList _buildList;
    std::vector<std::shared_ptr<Detail::SceneOperation>> _pending;
    EndOfFrameStep _pump{_runtime, [this] { Pump(); }}; // one slice of every pending load per frame
};

} // namespace Engine::Scene
