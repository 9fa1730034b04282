#pragma once
// Layers: every scene object has one (0..31, GameObject::Layer). A LayerMask selects layers for
// rays; the collision matrix says which layer pairs report contacts; LayerNames is the table of
// names a game gives its layers (scene data: the loader fills it; "Default" and "Ignore Raycast"
// are built in).
//
//   LayerMask ground = world.Layers().Mask({"Ground"});   // or LayerMask::FromLayer(11)
//   world.LayerMatrix().SetCollides(garbage, garbage, false);

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Physics {

inline constexpr int LayerCount = 32;
inline constexpr int DefaultLayer = 0;
inline constexpr int IgnoreRaycastLayer = 2;

struct LayerMask {
    std::uint32_t Value = 0;

    constexpr LayerMask() = default;
    constexpr explicit LayerMask(std::uint32_t value) : Value(value) {}

    static constexpr LayerMask Nothing() { return LayerMask(0u); }
    static constexpr LayerMask Everything() { return LayerMask(0xFFFFFFFFu); }
    // Every layer but "Ignore Raycast": what rays use when no mask is given.
    static constexpr LayerMask DefaultRaycastLayers() { return LayerMask(~(1u << IgnoreRaycastLayer)); }
    // Layers outside 0..31 give Nothing().
    static constexpr LayerMask FromLayer(int layer) {
        return layer >= 0 && layer < LayerCount ? LayerMask(1u << layer) : Nothing();
    }

    constexpr bool Contains(int layer) const {
        return layer >= 0 && layer < LayerCount && (Value >> layer & 1u) != 0;
    }
    constexpr LayerMask operator|(LayerMask other) const { return LayerMask(Value | other.Value); }
    constexpr LayerMask operator&(LayerMask other) const { return LayerMask(Value & other.Value); }
    constexpr LayerMask operator~() const { return LayerMask(~Value); }
    constexpr bool operator==(const LayerMask&) const = default;
};

// Names of the 32 layers. Unnamed layers have the empty name.
class LayerNames {
public:
    LayerNames();

    // False (and an error naming the problem) for a layer outside 0..31 or a name another layer
    // already has. The empty name clears the layer's name.
    bool SetName(int layer, std::string name);
    // Replaces the whole table: names[i] names layer i, at most 32 entries. On an error (too many
    // entries, a repeated non-empty name) the table is left unchanged; `source` names the data in
    // the message (a file and path, say).
    bool SetAll(const std::vector<std::string>& names, std::string_view source = {});
    // Empty for an unnamed layer or one outside 0..31.
    const std::string& NameOf(int layer) const;
    // -1 when no layer has this name.
    int LayerOf(std::string_view name) const;
    // The layers with these names; an unknown name logs an error and adds nothing.
    LayerMask Mask(std::initializer_list<std::string_view> names) const;

private:
    std::array<std::string, LayerCount> _names;
};

// Which pairs of layers report contacts. Symmetric; every pair collides at first.
class LayerCollisionMatrix {
public:
    LayerCollisionMatrix() { _rows.fill(0xFFFFFFFFu); }

    bool Collides(int a, int b) const {
        return a >= 0 && a < LayerCount && b >= 0 && b < LayerCount && (_rows[a] >> b & 1u) != 0;
    }
    // Sets (a, b) and (b, a). Layers outside 0..31 log an error and change nothing.
    void SetCollides(int a, int b, bool collides);
    // The layers `layer` collides with.
    LayerMask CollisionMask(int layer) const {
        return layer >= 0 && layer < LayerCount ? LayerMask(_rows[layer]) : LayerMask::Nothing();
    }

private:
    std::array<std::uint32_t, LayerCount> _rows{};
};

} // namespace Engine::Physics
