#pragma once

#include <string_view>

namespace Modules::Currency {

// Every log line of the module starts with it.
inline constexpr std::string_view LogTag = "<color=orange>Currency:</color> ";

} // namespace Modules::Currency
