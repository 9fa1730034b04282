#pragma once
// Named argument-less methods of component types, so that a document can bind a UI event to a
// method of a component ("on click: ECSUIScreen.ShowSelf"). Modules register their methods once at
// start-up, with explicit calls:
//
//   eventSystem.Actions().Register<ECSUIScreen>("ShowSelf", &ECSUIScreen::ShowSelf);

#include <functional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/TypeName.h"
#include "engine/scene/Component.h"

namespace Engine::Ui {

class ActionRegistry {
public:
    // T is a component type (or a base or interface of one). Registering the same name for the same
    // type again logs an error and keeps the first.
    template <class T> bool Register(std::string name, void (T::*method)());

    // Calls the action `name` registered for the target's type (or a base of it); false, with an
    // error naming the object, its type and the action, when there is none.
    bool Invoke(Scene::Component& target, std::string_view name) const;
    bool Has(const Scene::Component& target, std::string_view name) const;

private:
    struct Entry {
        std::string Name;
        const std::type_info* Type;
        std::string TypeName;
        std::function<bool(Scene::Component&)> Call; // false when the target is not of Type
        std::function<bool(const Scene::Component&)> Accepts;
    };
    bool Add(Entry entry);
    const Entry* Find(const Scene::Component& target, std::string_view name) const;

    std::vector<Entry> _entries;
};

template <class T> bool ActionRegistry::Register(std::string name, void (T::*method)()) {
    Entry entry;
    entry.Name = std::move(name);
    entry.Type = &typeid(T);
    entry.TypeName = Core::TypeName<T>();
    entry.Call = [method](Scene::Component& target) {
        T* self = dynamic_cast<T*>(&target);
        if (self == nullptr) {
            return false;
        }
        (self->*method)();
        return true;
    };
    entry.Accepts = [](const Scene::Component& target) { return dynamic_cast<const T*>(&target) != nullptr; };
    return Add(std::move(entry));
}

} // namespace Engine::Ui
