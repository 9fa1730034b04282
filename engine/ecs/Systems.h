#pragma once
// System interfaces. A system is a class deriving from the hook interfaces it needs, any subset:
//
//   class MoveSystem final : public IEcsInitSystem, public IEcsRunSystem {
//   public:
//       void Declare(EcsInjector& in) override { in.World(_world); in.Filter(_movers); in.Shared(_time); }
//       void Init() override { ... }
//       void Run() override { for (int i : *_movers) _movers->Get<Position>(i).X += _time->DeltaTime; }
//   private:
//       World* _world = nullptr;
//       EcsFilter<Inc<Position, Velocity>, Exc<Frozen>>* _movers = nullptr;
//       TimeService* _time = nullptr;
//   };
//
// Hook order is fixed by the group (EcsSystems): Declare (fields filled) for the whole tree, then
// PreInit, Init, then Run every frame, then Destroy and PostDestroy in reverse member order.

#include <string>

namespace Engine::Ecs {

class EcsInjector;

class IEcsSystem {
public:
    virtual ~IEcsSystem() = default;
    // Names what the system needs; the group calls it once, at the start of its Init, before any
    // PreInit. See EcsInjector.
    virtual void Declare(EcsInjector& /*in*/) {}
    // Used in error messages; the demangled class name unless overridden.
    virtual std::string SystemName() const;
};

class IEcsPreInitSystem : public virtual IEcsSystem {
public:
    virtual void PreInit() = 0;
};

class IEcsInitSystem : public virtual IEcsSystem {
public:
    virtual void Init() = 0;
};

class IEcsRunSystem : public virtual IEcsSystem {
public:
    virtual void Run() = 0;
};

class IEcsDestroySystem : public virtual IEcsSystem {
public:
    virtual void Destroy() = 0;
};

class IEcsPostDestroySystem : public virtual IEcsSystem {
public:
    virtual void PostDestroy() = 0;
};

} // namespace Engine::Ecs
