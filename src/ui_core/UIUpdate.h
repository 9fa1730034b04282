#pragma once

namespace Modules::UICore {

// The refresh pulse: one entity with it per handled screen request (and from the next-level
// handler). One-frame on the end-of-frame group; displays rewrite their texts in a frame that holds
// one.
struct UIUpdate {};

} // namespace Modules::UICore
