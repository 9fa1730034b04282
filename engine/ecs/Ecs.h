#pragma once
// The ECS framework in one include. Namespace Engine::Ecs; standard library only; main thread only.
//
//   World world;                                  // owns entities, pools, filters
//   Entity e = world.NewEntity();                 // alive, no components yet
//   e.Get<Position>().X = 1;                      // GET-OR-ADD: adds Position{} when missing
//   if (e.Has<PileTag>()) ...                     // ask with Has; a stray Get creates a record
//   e.Del<Position>();                            // the last component gone: the entity is gone
//   e.Destroy();                                  // removes everything now
//
//   auto& movers = world.GetFilter<Inc<Position, Velocity>, Exc<Frozen>>();
//   for (int i : movers) {                        // join order; changes wait for the loop's end
//       movers.Get<Position>(i).X += movers.Get<Velocity>(i).X * dt;
//       if (done) movers.GetEntity(i).Destroy();  // stays listed (not alive) until the loop ends
//   }
//   movers.ForEachChunk([dt](int first, std::span<Position> p, std::span<Velocity> v) {
//       for (std::size_t k = 0; k < p.size(); ++k)  // runs of records side by side: vectorises
//           p[k].X += v[k].X * dt;
//   });
//
//   EcsSystems systems(world);                    // a group; groups nest
//   systems.Add<MoveSystem>(args...);             // constructs it, returns MoveSystem&
//   systems.Add(std::move(nestedGroup));          // std::unique_ptr<EcsSystems>
//   systems.OneFrame<HitSignal>();                // removal step at this place in the group
//   systems.Inject(&time);                        // shared object, found by exact type
//   systems.Init();  ...  systems.Run();  ...  systems.Destroy();  world.Destroy();
//
// Components: plain structs, default-constructible and assignable (strings and vectors are fine);
// empty structs are tags and take no record memory. A component may declare
// `static void AutoReset(T&)`, run whenever one of its records is released.
//
// Systems derive from the hook interfaces they need (Systems.h) and name their dependencies in
// Declare(EcsInjector&) (EcsInjector.h); group order and injection rules are in EcsSystems.h.

#include "engine/ecs/EcsInjector.h"
#include "engine/ecs/EcsSystems.h"
#include "engine/ecs/Entity.h"
#include "engine/ecs/Filter.h"
#include "engine/ecs/Pool.h"
#include "engine/ecs/Systems.h"
#include "engine/ecs/World.h"
