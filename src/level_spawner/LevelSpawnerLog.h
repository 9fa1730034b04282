#pragma once

#include <string_view>

namespace Modules::LevelSpawner {

// Every log line of the module starts with it.
inline constexpr std::string_view LogTag = "<color=darkblue>LevelSpawner:</color> ";

} // namespace Modules::LevelSpawner
