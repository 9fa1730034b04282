/*
 * Keeps the table of layer names and turns names into masks, and edits the symmetric matrix of
 * colliding layer pairs. Name writes are checked first, so that a non-empty name belongs to one
 * layer at most and a lookup by name has a single answer. Bad input is logged and refused, or
 * skipped when building a mask.
 */
#include "engine/physics/Layers.h"

#include <vector>

#include "engine/core/Log.h"

namespace Engine::Physics {

namespace {
// NameOf returns a reference, so its fallback must outlive the call.
const std::string EmptyName;
}

LayerNames::LayerNames() {
    _names[DefaultLayer] = "Default";
    _names[IgnoreRaycastLayer] = "Ignore Raycast";
}

bool LayerNames::SetName(int layer, std::string name) {
    if (layer < 0 || layer >= LayerCount) {
        Core::Log::Error("LayerNames: layer " + std::to_string(layer) + " is outside 0..31");
        return false;
    }
    if (!name.empty()) {
        const int owner = LayerOf(name);
        // Giving a layer the name it already has is accepted.
        if (owner >= 0 && owner != layer) {
            Core::Log::Error("LayerNames: \"" + name + "\" already names layer " + std::to_string(owner));
            return false;
        }
    }
    _names[layer] = std::move(name);
    return true;
}

bool LayerNames::SetAll(const std::vector<std::string>& names, std::string_view source) {
    const std::string where =
        source.empty() ? std::string("LayerNames") : "LayerNames (" + std::string(source) + ")";
    if (names.size() > static_cast<std::size_t>(LayerCount)) {
        Core::Log::Error(where + ": " + std::to_string(names.size()) +
                         " names given, at most 32 layers exist");
        return false;
    }
    // All entries are checked before the first write, so a refused list cannot leave the table
    // half replaced.
    for (std::size_t i = 0; i < names.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (!names[i].empty() && names[i] == names[j]) {
                Core::Log::Error(where + ": [" + std::to_string(i) + "] \"" + names[i] +
                                 "\" repeats the name of layer " + std::to_string(j));
                return false;
            }
        }
    }
    for (int i = 0; i < LayerCount; ++i) {
        // Three names clear layers 3 to 31; the built-in names survive only if the list repeats
        // them.
        _names[i] = static_cast<std::size_t>(i) < names.size() ? names[i] : std::string();
    }
    return true;
}

const std::string& LayerNames::NameOf(int layer) const {
    return layer >= 0 && layer < LayerCount ? _names[layer] : EmptyName;
}

int LayerNames::LayerOf(std::string_view name) const {
    // Unnamed layers store the empty string, so without this test an empty name would match the
    // first of them.
    if (name.empty()) {
        return -1;
    }
    for (int i = 0; i < LayerCount; ++i) {
        if (_names[i] == name) {
            return i;
        }
    }
    return -1;
}

LayerMask LayerNames::Mask(std::initializer_list<std::string_view> names) const {
    LayerMask mask;
    for (std::string_view name : names) {
        const int layer = LayerOf(name);
        if (layer < 0) {
            Core::Log::Error("LayerNames: no layer is named \"" + std::string(name) + "\"");
            continue;
        }
        mask = mask | LayerMask::FromLayer(layer);
    }
    return mask;
}

void LayerCollisionMatrix::SetCollides(int a, int b, bool collides) {
    if (a < 0 || a >= LayerCount || b < 0 || b >= LayerCount) {
        Core::Log::Error("LayerCollisionMatrix: layers " + std::to_string(a) + " and " + std::to_string(b) +
                         " must both be within 0..31");
        return;
    }
    if (collides) {
        // Collides reads only the row of its first argument, so both rows must change: for layers
        // 1 and 3, row 1 gets bit 3 (8) and row 3 gets bit 1 (2).
        _rows[a] |= 1u << b;
        _rows[b] |= 1u << a;
    } else {
        _rows[a] &= ~(1u << b);
        _rows[b] &= ~(1u << a);
    }
}

} // namespace Engine::Physics
