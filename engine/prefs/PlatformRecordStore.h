#pragma once
// The saved-record store of this build, beside the preferences: a table in the preferences' SQLite
// file natively, one localStorage item per record in the browser. Both take the data folder.

#if defined(__EMSCRIPTEN__)
#include "engine/prefs/LocalStorageRecordStore.h"
#else
#include "engine/prefs/SqliteRecordStore.h"
#endif

namespace Engine::Prefs {

#if defined(__EMSCRIPTEN__)
using PlatformRecordStore = LocalStorageRecordStore;
#else
using PlatformRecordStore = SqliteRecordStore;
#endif

} // namespace Engine::Prefs
