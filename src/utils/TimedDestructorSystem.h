#pragma once

#include "engine/ecs/EcsInjector.h"
#include "engine/ecs/Filter.h"
#include "engine/ecs/Systems.h"
#include "src/root_ecs/TimeService.h"
#include "src/utils/DestroyTag.h"

namespace Modules::Utils {

// Every frame: DestroyTime -= DeltaTime for each DestroyTag, and the entity is destroyed as soon as
// the value is 0 or less (so 0.5 s at 0.25 s a frame goes in the second run, and a tag added with
// 0 or less goes in the next run). The last system of the game group.
class TimedDestructorSystem final : public Engine::Ecs::IEcsRunSystem {
public:
    using Tagged = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<DestroyTag>>;

    void Declare(Engine::Ecs::EcsInjector& in) override {
        in.Filter(_filter);
        in.Shared(_time);
    }
    void Run() override;

private:
    Tagged* _filter = nullptr;
    Modules::RootEcs::TimeService* _time = nullptr;
};

} // namespace Modules::Utils
