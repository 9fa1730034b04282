/*
 * Ties a scene element to one counter entity. Init creates the entity and copies the element's
 * references into it, and OnDestroy removes it. Both ask OwnsCounter first, so a handle that no
 * longer leads to this element's counter is neither reused nor destroyed. Awake only reports
 * references that are not set.
 */
#include "src/game/ui/ResourcesCounterView.h"

#include <string>

#include "engine/core/Log.h"
#include "src/game/general/Components.h"

namespace Modules::Quorvel::UI {

using General::ResourcesCounter;

bool ResourcesCounterView::OwnsCounter() const {
    // Has is asked before Get because Get adds a component that is absent, which Init relies on.
    if (_counter.IsNull() || !_counter.IsAlive() || !_counter.Has<ResourcesCounter>()) return false;
    const ResourcesCounter& counter = _counter.Get<ResourcesCounter>();
    return counter.Money.Get() == _money.Get() && counter.Garbage.Get() == _garbage.Get() &&
           counter.CoinIcon.Get() == _coinIcon.Get();
}

void ResourcesCounterView::Init(Engine::Ecs::World& world, Engine::Ecs::Entity /*screen*/) {
    // The world is compared too, so a call with a different world makes a counter there.
    if (_counter.GetWorld() == &world && OwnsCounter()) return;
    _counter = world.NewEntity();
    ResourcesCounter& counter = _counter.Get<ResourcesCounter>();
    counter.Money = _money;
    counter.Garbage = _garbage;
    counter.CoinIcon = _coinIcon;
    _counter.Get<General::UpdateCounterTag>();
}

void ResourcesCounterView::Awake() {
    std::string missing;
    if (_money.Get() == nullptr) missing += " Money";
    if (_garbage.Get() == nullptr) missing += " Garbage";
    if (_coinIcon.Get() == nullptr) missing += " CoinIcon";
    if (missing.empty()) return;
    Engine::Core::Log::Error("ResourcesCounterView on \"" + Name() + "\" has no" + missing +
                                 " set; that part of the counter is not shown",
                             Name());
}

void ResourcesCounterView::OnDestroy() {
    if (OwnsCounter()) _counter.Destroy();
    _counter = {};
}

} // namespace Modules::Quorvel::UI
