/*
 * Key-name comparison that folds only the letters A to Z, so the result does not depend on the
 * locale.
 */
#include "engine/platform/InputState.h"

namespace Engine::Platform {

namespace {
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
} // namespace

bool SameKeyName(std::string_view a, std::string_view b) {
    // Equal lengths let one index walk both views without overrunning either.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

bool InputState::KeyPressed(std::string_view name) const {
    for (const std::string& key : KeysPressed)
        if (SameKeyName(key, name)) return true;
    return false;
}

} // namespace Engine::Platform
