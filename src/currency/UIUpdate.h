#pragma once

namespace Modules::Currency {

// The screens' refresh pulse: one entity with it per handled screen request (and from the
// next-level handler); one-frame on the end-of-frame group. The display rewrites every wallet text
// in a frame that holds one.
//
// It belongs to the screens module (src/ui_core), which is not in the tree yet. Until it is, the
// pulse is declared here; when ui_core lands, this header becomes
// `using UIUpdate = Modules::UICore::UIUpdate;` (and src_ui_core joins the DEPS), so that the
// display listens to the pulse the screen switching system creates.
struct UIUpdate {};

} // namespace Modules::Currency
