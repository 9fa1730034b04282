#pragma once

#include <string_view>

namespace Modules::PlayerLevel {

// Every log line of the module starts with it.
inline constexpr std::string_view LogTag = "<color=darkblue>PlayerLevel:</color> ";

} // namespace Modules::PlayerLevel
