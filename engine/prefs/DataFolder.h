#pragma once

#include <filesystem>

namespace Engine::Prefs {

// The per-user folder for saved data: $XDG_DATA_HOME/quorvel when that is an absolute path,
// else $HOME/.local/share/quorvel (the home folder from the user database when HOME is unset).
// Empty when no home folder can be found. The folder is not created here.
[[nodiscard]] std::filesystem::path DefaultDataFolder();

} // namespace Engine::Prefs
