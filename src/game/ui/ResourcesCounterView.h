#pragma once

#include "engine/ecs/Entity.h"
#include "engine/ecs/World.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"
#include "src/ui_core/AUIEntity.h"

namespace Modules::Quorvel::UI {

// The money and garbage counters of a screen: the labels `Money` and `Garbage` and the coin icon
// (`CoinIcon`) that coins fly to. List it among its screen's extensions: Init makes the counter
// entity (ResourcesCounter) with an UpdateCounterTag, so ResourcesCounterSystem fills the labels in
// its next run.
//
// The counter entity points into this element's objects, so the element deletes it when it is
// destroyed (while the world still lives); coins still flying to it then credit their money at once.
class ResourcesCounterView : public Modules::UICore::AUIEntity {
public:
    ResourcesCounterView() = default;
    // A clone (a screen instantiated from its template) keeps the scene data, not the entity.
    ResourcesCounterView(const ResourcesCounterView& other)
        : AUIEntity(other), _money(other._money), _garbage(other._garbage), _coinIcon(other._coinIcon) {}

    // A second Init on the same world keeps the one counter entity. The screen entity is not used.
    void Init(Engine::Ecs::World& world, Engine::Ecs::Entity screen) override;

    Engine::Ui::Text* Money() const { return _money.Get(); }
    Engine::Ui::Text* Garbage() const { return _garbage.Get(); }
    Engine::Scene::Transform* CoinIcon() const { return _coinIcon.Get(); }
    void Set(Engine::Ui::Text* money, Engine::Ui::Text* garbage, Engine::Scene::Transform* coinIcon) {
        _money.Set(money);
        _garbage.Set(garbage);
        _coinIcon.Set(coinIcon);
    }
    // Null before Init.
    Engine::Ecs::Entity CounterEntity() const { return _counter; }

    static void Describe(Engine::Scene::TypeDesc<ResourcesCounterView>& d) {
        d.Field("Money", &ResourcesCounterView::_money)
            .Field("Garbage", &ResourcesCounterView::_garbage)
            .Field("CoinIcon", &ResourcesCounterView::_coinIcon);
    }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    bool OwnsCounter() const;

    Engine::Scene::Ref<Engine::Ui::Text> _money;
    Engine::Scene::Ref<Engine::Ui::Text> _garbage;
    Engine::Scene::Ref<Engine::Scene::Transform> _coinIcon;
    Engine::Ecs::Entity _counter;
};

} // namespace Modules::Quorvel::UI
