#pragma once
// The preference store of this build: SQLite natively, the page's localStorage in the browser.
// Both take the data folder and keep IPrefs' contract (durable once Flush returns true).

#if defined(__EMSCRIPTEN__)
#include "engine/prefs/LocalStoragePrefs.h"
#else
#include "engine/prefs/SqlitePrefs.h"
#endif

namespace Engine::Prefs {

#if defined(__EMSCRIPTEN__)
using PlatformPrefs = LocalStoragePrefs;
#else
using PlatformPrefs = SqlitePrefs;
#endif

} // namespace Engine::Prefs
