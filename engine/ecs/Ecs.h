#pragma once
// The whole ECS framework: World, Entity, Pool, filters, systems and groups, injection.

#include "engine/ecs/EcsInjector.h"
#include "engine/ecs/EcsSystems.h"
#include "engine/ecs/Entity.h"
#include "engine/ecs/Filter.h"
#include "engine/ecs/Pool.h"
#include "engine/ecs/Systems.h"
#include "engine/ecs/World.h"
