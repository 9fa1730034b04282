#pragma once

#include <string_view>

namespace Modules::UICore {

// Every log line of the module starts with it.
inline constexpr std::string_view LogTag = "<color=darkblue>UICore:</color> ";

} // namespace Modules::UICore
