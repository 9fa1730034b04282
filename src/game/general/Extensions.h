#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/ecs/Entity.h"
#include "engine/ecs/Filter.h"

namespace Modules::Quorvel::General {

// A required argument was missing; ParamName() names it ("items", "predicate").
class ArgumentNullError : public std::invalid_argument {
public:
    explicit ArgumentNullError(const std::string& paramName)
        : std::invalid_argument("Value cannot be null. (Parameter '" + paramName + "')"),
          _paramName(paramName) {}
    const std::string& ParamName() const { return _paramName; }

private:
    std::string _paramName;
};

class Extensions {
public:
    // `original` with each component that is given replaced: Where(p, {}, 0.0f, {}) flattens p onto
    // the plane y = 0.
    static Engine::Core::Vector3 Where(Engine::Core::Vector3 original, std::optional<float> x = {},
                                       std::optional<float> y = {}, std::optional<float> z = {}) {
        return {x.value_or(original.x), y.value_or(original.y), z.value_or(original.z)};
    }
    static Engine::Core::Vector2 Where(Engine::Core::Vector2 original, std::optional<float> x = {},
                                       std::optional<float> y = {}) {
        return {x.value_or(original.x), y.value_or(original.y)};
    }

    // (value - from1) / (to1 - from1) * (to2 - from2) + from2, unclamped.
    static float Remap(float value, float from1, float to1, float from2, float to2) {
        return (value - from1) / (to1 - from1) * (to2 - from2) + from2;
    }

    // Index of the first item the predicate holds for, or -1.
    // @throws ArgumentNullError naming "items" for a null list, "predicate" for an empty predicate.
    template <class T>
    static int FindIndex(const std::vector<T>* items, const std::function<bool(const T&)>& predicate) {
        if (items == nullptr) throw ArgumentNullError("items");
        if (!predicate) throw ArgumentNullError("predicate");
        for (std::size_t i = 0; i < items->size(); ++i)
            if (predicate((*items)[i])) return static_cast<int>(i);
        return -1;
    }
    // FindIndex with operator== against `item`.
    template <class T> static int IndexOf(const std::vector<T>* items, const T& item) {
        return FindIndex<T>(items, [&item](const T& candidate) { return candidate == item; });
    }

    // A uniformly drawn member (Engine::Core::Random) if it is alive; else the first alive one after
    // it, up to the end of the filter (never wrapping round); the null entity when none is or the
    // filter is empty. One draw per call on a filter that is not empty.
    static Engine::Ecs::Entity GetRandomEntity(Engine::Ecs::FilterBase& filter);
};

} // namespace Modules::Quorvel::General
