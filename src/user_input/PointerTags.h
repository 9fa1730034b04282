#pragma once
// The input module's signals. Each pointer tag sits on an entity of its own that carries nothing
// else, so removing the tag ends the entity; at most one entity carries each of them at a time.

namespace Modules::UserInput {

// From the run of TapTrackerSystem that sees a press of the primary pointer until its next run.
struct OnScreenTapDown {};
// From the first run that sees the primary pointer held until the first run that sees it not held.
struct OnScreenHold {};
// From the run that sees a release until the start of the next run.
struct OnScreenTapUp {};

// On a spawned entity whose object was pressed (UPointerListener); one-frame on the end-of-frame
// group. PointerClick and PointerUp are declared and cleared the same way; nothing adds them yet.
struct PointerDown {};
struct PointerClick {};
struct PointerUp {};

} // namespace Modules::UserInput
