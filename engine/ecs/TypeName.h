#pragma once
// Readable type names for the ECS's error messages and debug reports ("Modules::Quorvel::PlayerComponent"):
// the core library's demangler, under the ECS's own names.

#include "engine/core/TypeName.h"

namespace Engine::Ecs {

using Core::DemangledName;
using Core::TypeName;

} // namespace Engine::Ecs
