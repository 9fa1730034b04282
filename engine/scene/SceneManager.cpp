/*
 * Turns scene requests by name or build index into queued operations and carries them out in
 * end-of-frame steps. A request is checked against the build list first; one that passes joins the
 * pending queue and asks for a pump, while a rejected one comes back already finished and failed.
 * Each pump advances the queued operations in request order through parsing, building and
 * activation, or through a single unload step. The caller's handle and the queue share one
 * operation record, so progress, errors and the resulting scene can be read after the queue has
 * dropped it.
 */
#include "engine/scene/SceneManager.h"

#include <cstdint>

#include "engine/core/Log.h"
#include "engine/scene/DocumentBuilder.h"
#include "engine/scene/DocumentStore.h"
#include "engine/scene/Runtime.h"

namespace Engine::Scene {

namespace Detail {

// The state shared by the queue, which writes it, and the handles, which only read it. Stage, Mode
// and Builder matter only to loads; an unload finishes in one step.
struct SceneOperation {
    bool Unload = false;
    bool Immediate = false; // LoadScene: all steps in one end of frame
    LoadSceneMode Mode = LoadSceneMode::Single;
    std::string Name;
    std::string Path;
    int Stage = 0; // load: 0 parse, 1 make objects, 2 fields and activation
    float Progress = 0.0f;
    bool Done = false;
    bool Failed = false;
    std::string Error;
    Engine::Scene::Scene Result;
    std::unique_ptr<ObjectDocumentBuilder> Builder;
};

} // namespace Detail

using Detail::SceneOperation;

namespace {

// Shares of Progress: parsing, making objects, then fields and activation.
constexpr float ParsedProgress = 0.1f;
constexpr float BuiltProgress = 0.9f;

// Error() returns a reference, so a handle without an operation needs a string that outlives the
// call.
const std::string& EmptyText() {
    static const std::string empty;
    return empty;
}

} // namespace

// ---- AsyncOperation ----

bool AsyncOperation::IsDone() const {
    return _op != nullptr && _op->Done;
}

float AsyncOperation::Progress() const {
    return _op != nullptr ? _op->Progress : 0.0f;
}

bool AsyncOperation::Failed() const {
    return _op != nullptr && _op->Failed;
}

const std::string& AsyncOperation::Error() const {
    return _op != nullptr ? _op->Error : EmptyText();
}

Scene AsyncOperation::GetScene() const {
    return _op != nullptr ? _op->Result : Scene();
}

// ---- SceneManager ----

SceneManager::SceneManager(DocumentStore& store, BuildList buildList)
    : _store(store), _runtime(store.GetRuntime()), _buildList(std::move(buildList)) {
    _runtime.Services().Set<SceneManager>(this);
}

// Pending operations are finished as failed, so code still polling a handle sees IsDone turn true
// instead of waiting for a pump that will not come.
SceneManager::~SceneManager() {
    for (const auto& op : _pending) {
        // Handles may outlive the manager; the partial builds (and what they made) may not.
        op->Builder.reset();
        op->Done = true;
        op->Failed = true;
        op->Error = "the scene manager went away before the operation finished";
    }
    // Clears the registration only if it is still this manager's; another one may have registered
    // since.
    if (_runtime.Services().Get<SceneManager>() == this) {
        _runtime.Services().Set<SceneManager>(nullptr);
    }
}

bool SceneManager::LoadScene(int buildIndex) {
    const BuildList::SceneEntry* entry = _buildList.SceneAt(buildIndex);
    if (entry == nullptr) {
        Core::Log::Error("SceneManager: no scene with build index " + std::to_string(buildIndex) + " (the build list has " +
                         std::to_string(_buildList.Scenes().size()) + ")");
        return false;
    }
    return !Request(entry->Name, false, LoadSceneMode::Single, true)->Failed;
}

// True means the request was queued, not that the scene loaded: the document is parsed later, at
// the end of the frame, and errors found there are only logged.
bool SceneManager::LoadScene(std::string_view name) {
    return !Request(name, false, LoadSceneMode::Single, true)->Failed;
}

AsyncOperation SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
    return AsyncOperation(Request(name, false, mode, false));
}

AsyncOperation SceneManager::UnloadSceneAsync(std::string_view name) {
    return AsyncOperation(Request(name, true, LoadSceneMode::Additive, false));
}

// Does not return null. A rejected name yields an operation that is already done and failed and
// was not queued, which is how LoadScene can answer at once.
std::shared_ptr<SceneOperation> SceneManager::Request(std::string_view name, bool unload, LoadSceneMode mode,
                                                      bool immediate) {
    auto op = std::make_shared<SceneOperation>();
    op->Unload = unload;
    op->Immediate = immediate;
    op->Mode = mode;
    op->Name = std::string(name);
    const char* what = unload ? "unload" : "load";
    if (std::string error = CatalogueNameError(name); !error.empty()) {
        Fail(*op, what, "the scene name " + std::string(error));
        return op;
    }
    const BuildList::SceneEntry* entry = _buildList.FindScene(name);
    if (entry == nullptr) {
        Fail(*op, what, "the catalogue has no scene of that name");
        return op;
    }
    op->Path = entry->Path;
    _pending.push_back(op);
    _pump.Request();
    return op;
}

// Ends an operation as failed. Progress goes to 1 here too, so a full bar does not mean success.
// With `problems`, the log gets the short reason plus the problems, and Error gets only the
// problem text.
void SceneManager::Fail(SceneOperation& op, const std::string& what, const std::string& reason,
                        const DocumentProblems* problems) {
    op.Failed = true;
    op.Done = true;
    op.Progress = 1.0f;
    op.Error = problems != nullptr ? ProblemText(*problems) : reason;
    Core::Log::Error("SceneManager: cannot " + what + " the scene \"" + op.Name + "\": " + reason);
    if (problems != nullptr) {
        LogProblems(*problems);
    }
    op.Builder.reset(); // `problems` may live in it
}

void SceneManager::Pump() {
    // Steps can run scene callbacks that call Request, which appends to _pending. Swapping the
    // queue out first keeps those additions from invalidating the loop below.
    std::vector<std::shared_ptr<SceneOperation>> working;
    working.swap(_pending);
    std::vector<std::shared_ptr<SceneOperation>> unfinished;
    for (const auto& op : working) {
        Step(*op);
        // An immediate load runs parse, build and activation within this pump. Other loads get one
        // step, so they need at least three pumps.
        while (op->Immediate && !op->Done) {
            Step(*op);
        }
        if (!op->Done) {
            unfinished.push_back(op);
        }
    }
    // Requests made by the scenes just loaded (their Awake) queue behind the unfinished ones.
    unfinished.insert(unfinished.end(), _pending.begin(), _pending.end());
    _pending.swap(unfinished);
    if (!_pending.empty()) {
        _pump.Request();
    }
}

void SceneManager::Step(SceneOperation& op) {
    if (op.Unload) {
        // Looked up when the step runs, not when requested: an unload queued right behind an
        // asynchronous load of the same scene fails if no scene of that name is loaded yet.
        Scene scene = _runtime.FindScene(op.Name);
        if (!scene.IsValid()) {
            Fail(op, "unload", "it is not loaded");
            return;
        }
        if (_runtime.LoadedSceneCount() == 1) {
            Fail(op, "unload", "it is the only loaded scene");
            return;
        }
        _runtime.UnloadScene(scene);
        op.Done = true;
        op.Progress = 1.0f;
        return;
    }
    switch (op.Stage) {
    case 0: {
        auto parsed = _store.Parse(op.Path);
        if (!parsed) {
            Fail(op, "load", "its document has errors", &parsed.Problems());
            return;
        }
        op.Builder = std::make_unique<Detail::ObjectDocumentBuilder>(_store, op.Path, std::move(parsed).Value(),
                                                                     Detail::ObjectDocumentBuilder::Kind::Scene);
        op.Stage = 1;
        op.Progress = ParsedProgress;
        return;
    }
    case 1: {
        const bool built = op.Builder->BuildSome(op.Immediate ? SIZE_MAX : ObjectsPerFrame);
        // Maps the builder's fraction onto the range 0.1 to 0.9: half built gives 0.1 + 0.8 * 0.5
        // = 0.5. The remaining tenth is for the final stage.
        op.Progress = ParsedProgress + (BuiltProgress - ParsedProgress) * op.Builder->Fraction();
        if (built) {
            op.Stage = 2;
        }
        return;
    }
    default: {
        // Field errors surface here, before any scene is created or unloaded, so a failed load
        // leaves the loaded scenes untouched.
        op.Builder->Finish();
        if (op.Builder->Failed()) {
            Fail(op, "load", "its document has errors", &op.Builder->Problems());
            return;
        }
        Scene scene = _runtime.CreateScene(op.Name);
        if (op.Mode == LoadSceneMode::Single) {
            // The new scene exists and is active before the old ones go, because UnloadScene
            // refuses the only loaded scene. Objects that old scenes' OnDestroy callbacks create
            // in the active scene then land in the new one.
            _runtime.SetActiveScene(scene);
            // LoadedScenes returns a copy, so unloading inside the loop is harmless to the
            // iteration.
            for (const Scene& old : _runtime.LoadedScenes()) {
                if (!(old == scene)) {
                    _runtime.UnloadScene(old);
                }
            }
        }
        // Runs after the old scenes are gone, so their OnDestroy precedes the new objects' Awake.
        // During those callbacks the operation still reads as not done and has no scene.
        op.Builder->ActivateIn(scene);
        op.Builder.reset();
        op.Result = scene;
        op.Done = true;
        op.Progress = 1.0f;
        return;
    }
    }
}

Scene SceneManager::GetActiveScene() const {
    return _runtime.ActiveScene();
}

bool SceneManager::SetActiveScene(Scene scene) {
    return _runtime.SetActiveScene(scene);
}

std::size_t SceneManager::SceneCount() const {
    return _runtime.LoadedSceneCount();
}

// The index follows load order among the loaded scenes and is unrelated to the build index that
// LoadScene takes.
Scene SceneManager::GetSceneAt(std::size_t index) const {
    std::vector<Scene> scenes = _runtime.LoadedScenes();
    return index < scenes.size() ? scenes[index] : Scene();
}

Scene SceneManager::GetSceneByName(std::string_view name) const {
    return _runtime.FindScene(name);
}

} // namespace Engine::Scene
