#pragma once

#include "engine/prefs/IPrefs.h"
#include "src/container/IContainer.h"

namespace Modules::Currency {

// The preference store the wallets persist in, as a container can reach it: an IPrefs bound in the
// container's chain, else the IPrefs engine service of the runtime the container lives in (when the
// container is a scene behaviour). Null when neither has one.
Engine::Prefs::IPrefs* FindPrefs(Modules::Container::IContainer& container);

} // namespace Modules::Currency
