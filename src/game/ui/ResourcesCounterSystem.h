#pragma once

#include "engine/ecs/EcsInjector.h"
#include "engine/ecs/Filter.h"
#include "engine/ecs/Systems.h"
#include "src/game/general/Components.h"
#include "src/game/general/CurrentGameData.h"

namespace Modules::Quorvel::UI {

// Refreshes the money and garbage counters: in a frame with at least one UpdateCounterTag, writes
// CurrentGameData's Money and Garbage in decimal into every counter's texts, and removes every tag,
// also when no counter exists, so the signal entities (empty but for the tag) end in the frame
// they are seen. Several tags in one frame give the same texts as one: the current values.
class ResourcesCounterSystem final : public Engine::Ecs::IEcsRunSystem {
public:
    using Counters = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<General::ResourcesCounter>>;
    using Signals = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<General::UpdateCounterTag>>;

    void Declare(Engine::Ecs::EcsInjector& in) override {
        in.Filter(_counters);
        in.Filter(_signals);
        in.Shared(_data);
    }
    void Run() override;

private:
    Counters* _counters = nullptr;
    Signals* _signals = nullptr;
    General::CurrentGameData* _data = nullptr;
};

} // namespace Modules::Quorvel::UI
