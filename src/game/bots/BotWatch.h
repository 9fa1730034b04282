#pragma once

#include "engine/core/Vector3.h"

namespace Modules::Quorvel::Bots {

// Where a bot was when it last made headway, and how long it has stood near there since; kept by
// BotStateSystem to send a bot that stands still on its way somewhere else.
struct BotWatch {
    Engine::Core::Vector3 Anchor;
    float StillFor = 0.0f; // seconds
    bool Started = false;
};

} // namespace Modules::Quorvel::Bots
