#pragma once

#include "src/ui_core/UIUpdate.h"

namespace Modules::Currency {

// The screens' refresh pulse: one entity with it per screen request the screen switching system
// handles (and from the next-level handler); one-frame on the end-of-frame group. The display
// rewrites every wallet text in a frame that holds one.
using UIUpdate = Modules::UICore::UIUpdate;

} // namespace Modules::Currency
