/*
 * Resolves a named action by scanning one flat list of entries, where Has and Invoke both go
 * through Find and so agree on which entry answers.
 */
#include "engine/ui/ActionRegistry.h"

#include "engine/core/Log.h"

namespace Engine::Ui {

bool ActionRegistry::Add(Entry entry) {
    for (const Entry& existing : _entries) {
        if (existing.Name == entry.Name && *existing.Type == *entry.Type) {
            Core::Log::Error("UI action '" + entry.Name + "' of " + entry.TypeName + " is registered already");
            return false;
        }
    }
    _entries.push_back(std::move(entry));
    return true;
}

// The first accepted entry wins: if a base and a derived type both register a name, a derived
// target gets whichever was added first. The result points into _entries, so a later Add may
// invalidate it.
const ActionRegistry::Entry* ActionRegistry::Find(const Scene::Component& target, std::string_view name) const {
    for (const Entry& entry : _entries) {
        if (entry.Name == name && entry.Accepts(target)) {
            return &entry;
        }
    }
    return nullptr;
}

bool ActionRegistry::Has(const Scene::Component& target, std::string_view name) const {
    return Find(target, name) != nullptr;
}

bool ActionRegistry::Invoke(Scene::Component& target, std::string_view name) const {
    const Entry* entry = Find(target, name);
    if (entry == nullptr) {
        Core::Log::Error("no UI action '" + std::string(name) + "' for " + target.Type().CppName, target.Name());
        return false;
    }
    return entry->Call(target);
}

} // namespace Engine::Ui
