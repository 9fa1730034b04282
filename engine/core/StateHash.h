#pragma once
// A 64-bit hash of a run's state, for telling two runs apart: the same inputs on the same build
// must give the same value. Header only (the ECS uses it without linking the core library).
//
//   Engine::Core::StateHasher hasher;
//   Engine::Core::HashState(hasher, record); // any plain struct, field by field
//   hasher.Value();
//
// What a value contributes: arithmetic values and enums their bits (-0 as 0, every NaN alike),
// strings and containers their length and elements, optionals whether set and the value, plain
// structs (aggregates of up to 16 fields) each field, other trivially copyable types their bytes,
// raw pointers only whether they are set (addresses differ between processes). A type can say
// what it contributes with a function found by argument-dependent lookup:
//   void StateHashOf(Engine::Core::StateHasher&, const MyType&);
// Types that fit none of these (a std::function) contribute nothing.

#include "engine/core/Compat.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace Engine::Core {

class StateHasher {
public:
    void Add(std::uint64_t word) {
        // splitmix64 finaliser over the running state: every bit of the word reaches every bit.
        std::uint64_t z = (_state ^ word) + 0x9E3779B97F4A7C15ull;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        _state = z ^ (z >> 31);
    }
    void Bytes(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        Add(size);
        while (size >= 8) {
            std::uint64_t word;
            std::memcpy(&word, bytes, 8);
            Add(word);
            bytes += 8;
            size -= 8;
        }
        if (size > 0) {
            std::uint64_t word = 0;
            std::memcpy(&word, bytes, size);
            Add(word);
        }
    }
    void Text(std::string_view text) { Bytes(text.data(), text.size()); }
    void Float(double value) {
        if (value == 0.0) value = 0.0; // -0 and +0 alike
        if (std::isnan(value)) value = std::numeric_limits<double>::quiet_NaN();
        Add(BitCast<std::uint64_t>(value));
    }
    std::uint64_t Value() const { return _state; }

private:
    std::uint64_t _state = 0x51A7E0C0FFEEull;
};

namespace Detail {

// The conversions below are only named in unevaluated checks, never called or defined; clang
// still warns about them for types with internal linkage (a struct in an anonymous namespace).
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wundefined-internal"
#endif

// Converts to anything: counts the fields of an aggregate by how many it can be built from.
struct AnyField {
    template <class U> operator U&() const&& noexcept;
};

// Converts to anything but a base of T: an aggregate with a base class builds from fewer of these
// (structured bindings cannot split such a type into the fields counted).
template <class T> struct AnyMember {
    template <class U>
    requires(!std::is_base_of_v<std::remove_cv_t<U>, T>) operator U&() const&& noexcept;
};

#if defined(__clang__)
#pragma clang diagnostic pop
#endif

template <class T, class Field, std::size_t... I> constexpr bool BuildsFrom(std::index_sequence<I...>) {
    return requires {
        T{(void(I), Field{})...};
    };
}

inline constexpr std::size_t MaxFields = 16;

template <class T, class Field, std::size_t N = 0> constexpr std::size_t CountFields() {
    if constexpr (N > MaxFields) {
        return N; // too many to decompose
    } else if constexpr (!BuildsFrom<T, Field>(std::make_index_sequence<N + 1>{})) {
        return N;
    } else {
        return CountFields<T, Field, N + 1>();
    }
}

// The fields of a plain aggregate, or MaxFields + 1 when it cannot be split into them.
template <class T> constexpr std::size_t FieldCount() {
    constexpr std::size_t all = CountFields<T, AnyField>();
    return all == CountFields<T, AnyMember<T>>() ? all : MaxFields + 1;
}

template <class T>
concept HasCustomHash = requires(StateHasher& hasher, const T& value) {
    StateHashOf(hasher, value);
};

template <class T>
concept Range = requires(const T& value) {
    std::begin(value);
    std::end(value);
    std::size(value);
};

template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};

template <class F> void Fields(const auto&, F&&, std::integral_constant<std::size_t, 0>) {}
#define QUORVEL_STATE_FIELDS(N, ...)                                                                         \
    template <class F> void Fields(const auto& v, F&& each, std::integral_constant<std::size_t, N>) {        \
        const auto& [__VA_ARGS__] = v;                                                                       \
        auto all = [&](const auto&... field) { (each(field), ...); };                                        \
        all(__VA_ARGS__);                                                                                    \
    }
QUORVEL_STATE_FIELDS(1, a)
QUORVEL_STATE_FIELDS(2, a, b)
QUORVEL_STATE_FIELDS(3, a, b, c)
QUORVEL_STATE_FIELDS(4, a, b, c, d)
QUORVEL_STATE_FIELDS(5, a, b, c, d, e)
QUORVEL_STATE_FIELDS(6, a, b, c, d, e, f)
QUORVEL_STATE_FIELDS(7, a, b, c, d, e, f, g)
QUORVEL_STATE_FIELDS(8, a, b, c, d, e, f, g, h)
QUORVEL_STATE_FIELDS(9, a, b, c, d, e, f, g, h, i)
QUORVEL_STATE_FIELDS(10, a, b, c, d, e, f, g, h, i, j)
QUORVEL_STATE_FIELDS(11, a, b, c, d, e, f, g, h, i, j, k)
QUORVEL_STATE_FIELDS(12, a, b, c, d, e, f, g, h, i, j, k, l)
QUORVEL_STATE_FIELDS(13, a, b, c, d, e, f, g, h, i, j, k, l, m)
QUORVEL_STATE_FIELDS(14, a, b, c, d, e, f, g, h, i, j, k, l, m, n)
QUORVEL_STATE_FIELDS(15, a, b, c, d, e, f, g, h, i, j, k, l, m, n, o)
QUORVEL_STATE_FIELDS(16, a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p)
#undef QUORVEL_STATE_FIELDS

} // namespace Detail

template <class T> void HashState(StateHasher& hasher, const T& value) {
    if constexpr (Detail::HasCustomHash<T>) {
        StateHashOf(hasher, value);
    } else if constexpr (std::is_same_v<T, bool>) {
        hasher.Add(value ? 1 : 0);
    } else if constexpr (std::is_floating_point_v<T>) {
        hasher.Float(static_cast<double>(value));
    } else if constexpr (std::is_integral_v<T>) {
        hasher.Add(static_cast<std::uint64_t>(value));
    } else if constexpr (std::is_enum_v<T>) {
        hasher.Add(static_cast<std::uint64_t>(static_cast<std::underlying_type_t<T>>(value)));
    } else if constexpr (std::is_pointer_v<T> || std::is_member_pointer_v<T>) {
        hasher.Add(value != nullptr ? 1 : 0);
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        hasher.Text(std::string_view(value));
    } else if constexpr (Detail::IsOptional<T>::value) {
        hasher.Add(value.has_value() ? 1 : 0);
        if (value) HashState(hasher, *value);
    } else if constexpr (Detail::Range<T>) {
        hasher.Add(static_cast<std::uint64_t>(std::size(value)));
        for (const auto& element : value)
            HashState(hasher, element);
    } else if constexpr (std::is_aggregate_v<T> && !std::is_array_v<T> &&
                         Detail::FieldCount<T>() <= Detail::MaxFields) {
        Detail::Fields(
            value, [&hasher](const auto& field) { HashState(hasher, field); },
            std::integral_constant<std::size_t, Detail::FieldCount<T>()>{});
    } else if constexpr (std::is_trivially_copyable_v<T>) {
        hasher.Bytes(&value, sizeof(T));
    }
}

} // namespace Engine::Core
