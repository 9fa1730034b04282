/*
 * Turns catalogue addresses into loaded assets in slices run at the end of frames. Each load is
 * one shared record: the pending queue and the handle copies point to the same one, so what the
 * loader writes there shows through every copy. Start either fails a record at once or queues it
 * and requests the pump. The pump moves each queued record one step on and requests itself again
 * while unfinished ones remain. Parsing, building and unloading are left to the document store.
 */
#include "engine/scene/Assets.h"

#include "engine/core/Log.h"
#include "engine/scene/DocumentReader.h"
#include "engine/scene/DocumentStore.h"
#include "engine/scene/Runtime.h"

namespace Engine::Scene {

namespace Detail {

// Status stays None until Done is set, and Entry is filled only on success. Released sits here and
// not in the handle, so releasing one copy releases them all.
struct AssetLoad {
    std::string Address;
    std::string Path;
    const AssetRefKind* Kind = nullptr;
    int Stage = 0; // 0 parse, 1 build
    float Percent = 0.0f;
    AsyncOperationStatus Status = AsyncOperationStatus::None;
    bool Done = false;
    bool Released = false;
    std::string Error;
    std::shared_ptr<const AssetEntry> Entry;
};

} // namespace Detail

using Detail::AssetLoad;

namespace {

const std::string& EmptyText() {
    static const std::string empty;
    return empty;
}

} // namespace

// ---- Handles ----

bool AssetHandleBase::IsValid() const {
    return _load != nullptr && !_load->Released;
}

AsyncOperationStatus AssetHandleBase::Status() const {
    return IsValid() ? _load->Status : AsyncOperationStatus::None;
}

bool AssetHandleBase::IsDone() const {
    return IsValid() && _load->Done;
}

float AssetHandleBase::PercentComplete() const {
    return IsValid() ? _load->Percent : 0.0f;
}

// Needs only a record, not a valid handle, so the text can still be read after Release, when
// Status already reads None.
const std::string& AssetHandleBase::Error() const {
    return _load != nullptr ? _load->Error : EmptyText();
}

const std::string& AssetHandleBase::Address() const {
    return _load != nullptr ? _load->Address : EmptyText();
}

// The pointer is borrowed: once the handle is released it stays good only while something else
// owns the entry.
const Detail::AssetEntry* AssetHandleBase::LoadedEntry() const {
    return IsValid() ? _load->Entry.get() : nullptr;
}

// ---- Assets ----

Assets::Assets(DocumentStore& store, const BuildList& catalogue)
    : _store(store), _runtime(store.GetRuntime()), _addresses(catalogue.Addresses()) {
    _runtime.Services().Set<Assets>(this);
}

Assets::~Assets() {
    for (const auto& load : _pending) {
        // Handles may outlive this; tell them their load will not finish.
        load->Status = AsyncOperationStatus::Failed;
        load->Done = true;
        load->Percent = 1.0f;
        load->Error = "the asset loader went away before the load finished";
    }
    // Another Assets may have taken the service slot since, so it is cleared only if it still
    // points here.
    if (_runtime.Services().Get<Assets>() == this) {
        _runtime.Services().Set<Assets>(nullptr);
    }
}

// Hands back a record even on failure. A refused one is already Done and never enters the queue,
// so the pump doesn't see it.
std::shared_ptr<AssetLoad> Assets::Start(std::string_view address, const Detail::AssetRefKind& kind) {
    auto load = std::make_shared<AssetLoad>();
    load->Address = std::string(address);
    // Kept as a pointer until the build step, so the kind must outlive the load.
    load->Kind = &kind;
    if (std::string error = CatalogueNameError(address); !error.empty()) {
        Fail(*load, "the address " + error);
        return load;
    }
    auto it = _addresses.find(address);
    if (it == _addresses.end()) {
        std::vector<std::string> known;
        for (const auto& [name, path] : _addresses) {
            known.push_back(name);
        }
        Fail(*load, "the catalogue has no such address" + Detail::Suggestion(address, known));
        return load;
    }
    load->Path = it->second;
    _pending.push_back(load);
    _pump.Request();
    return load;
}

// With problems given, the record's error is their full text and the reason goes to the log only;
// without them the reason serves as both.
void Assets::Fail(AssetLoad& load, const std::string& reason, const DocumentProblems* problems) {
    load.Status = AsyncOperationStatus::Failed;
    load.Done = true;
    load.Percent = 1.0f;
    load.Error = problems != nullptr ? ProblemText(*problems) : reason;
    Core::Log::Error("Assets: cannot load \"" + load.Address + "\": " + reason);
    if (problems != nullptr) {
        LogProblems(*problems);
    }
}

void Assets::Release(AssetHandleBase& handle) {
    AssetLoad* load = handle._load.get();
    if (load == nullptr) {
        return;
    }
    if (load->Released) {
        Core::Log::Warning("Assets: the handle of \"" + load->Address + "\" is released already");
        return;
    }
    // The record stays attached to the handle, which is how a second release is noticed. If the
    // load is still queued, the next Pump drops it; until then PendingCount includes it.
    load->Released = true;
    load->Entry.reset();
}

void Assets::Pump() {
    std::vector<std::shared_ptr<AssetLoad>> working;
    // Emptying the queue first lets a load started during the loop be appended without disturbing
    // the iteration. With A and B queued, A finishing and C arriving meanwhile, the queue ends as
    // B, C.
    working.swap(_pending);
    std::vector<std::shared_ptr<AssetLoad>> unfinished;
    for (const auto& load : working) {
        if (load->Released) {
            continue; // nobody waits for it
        }
        Step(*load);
        if (!load->Done) {
            unfinished.push_back(load);
        }
    }
    unfinished.insert(unfinished.end(), _pending.begin(), _pending.end());
    _pending.swap(unfinished);
    if (!_pending.empty()) {
        _pump.Request();
    }
}

// A document the store already holds skips the parse slice, so its load goes from 0 straight to 1
// in one step. Otherwise this parses, returns at 0.5 and builds in the next pump.
void Assets::Step(AssetLoad& load) {
    if (load.Stage == 0 && !_store.IsLoaded(load.Path)) {
        auto parsed = _store.Parse(load.Path);
        if (!parsed) {
            Fail(load, "its document has errors", &parsed.Problems());
            return;
        }
        load.Stage = 1;
        load.Percent = 0.5f;
        return;
    }
    auto entry = _store.LoadEntry(load.Path, *load.Kind);
    if (!entry) {
        Fail(load, "its document has errors", &entry.Problems());
        return;
    }
    load.Entry = std::move(entry).Value();
    load.Status = AsyncOperationStatus::Succeeded;
    load.Done = true;
    load.Percent = 1.0f;
}

std::size_t Assets::UnloadUnusedAssets() {
    return _store.UnloadUnusedAssets();
}

std::size_t Assets::IncrementalCollect(double budgetSeconds) {
    return _store.IncrementalCollect(budgetSeconds);
}

} // namespace Engine::Scene
