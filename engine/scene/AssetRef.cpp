/*
 * Defines the tag whose address marks AssetRef value types, and looks up a reference's path.
 */
#include "engine/scene/AssetRef.h"

namespace Engine::Scene {

namespace Detail {
const int AssetRefTag = 0;
} // namespace Detail

const std::string& AssetRefBase::Path() const {
    // Static because Path returns a reference that must outlive the call.
    static const std::string empty;
    return _entry != nullptr ? _entry->Path : empty;
}

} // namespace Engine::Scene
