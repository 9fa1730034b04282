#pragma once
// The few standard library pieces the browser toolchain's libc++ (13) lacks, under names that
// resolve to the standard ones wherever those exist. Native builds compile the standard
// definitions unchanged; nothing here changes behaviour.
//
//   Engine::Core::Coro::coroutine_handle<>   std::coroutine_handle, or the experimental one
//   Engine::Core::BitCast<To>(from)          std::bit_cast
//   Engine::Core::FromChars(first, last, v)  std::from_chars for float and double

#include <bit>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>
#include <type_traits>

#if __has_include(<coroutine>)
#include <coroutine>
namespace Engine::Core::Coro {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
} // namespace Engine::Core::Coro
#else
#include <experimental/coroutine>
namespace Engine::Core::Coro {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
} // namespace Engine::Core::Coro
#endif

namespace Engine::Core {

template <class To, class From>
requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
         std::is_trivially_copyable_v<From>) constexpr To BitCast(const From& from) noexcept {
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<To>(from);
#else
    return __builtin_bit_cast(To, from);
#endif
}

// Integers: std::from_chars as it is.
template <class T>
requires std::is_integral_v<T> std::from_chars_result FromChars(const char* first, const char* last,
                                                                T& value) {
    return std::from_chars(first, last, value);
}

// Floating point, general format: what std::from_chars reads (no leading space or '+', "inf",
// "nan", no hex prefix), locale-independent; out of range (either way) leaves `value` alone.
template <class T>
requires std::is_floating_point_v<T> std::from_chars_result FromChars(const char* first, const char* last,
                                                                      T& value) {
#if defined(__cpp_lib_to_chars) || (defined(_GLIBCXX_RELEASE) && _GLIBCXX_RELEASE >= 11)
    return std::from_chars(first, last, value);
#else
    // The fallback's libc (musl) reads '.' as the decimal point whatever the locale.
    const char* p = first;
    if (p != last && *p == '-') ++p;
    if (p == last || !(std::isdigit(static_cast<unsigned char>(*p)) || *p == '.' || *p == 'i' || *p == 'I' ||
                       *p == 'n' || *p == 'N')) {
        return {first, std::errc::invalid_argument};
    }
    if (last - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        // General format reads the "0" of a hex prefix and stops.
        value = first != p ? T(-0.0) : T(0.0);
        return {p + 1, std::errc{}};
    }
    const std::string text(first, last); // strtod wants a terminator
    char* end = nullptr;
    errno = 0;
    T parsed;
    if constexpr (std::is_same_v<T, float>)
        parsed = std::strtof(text.c_str(), &end);
    else if constexpr (std::is_same_v<T, double>)
        parsed = std::strtod(text.c_str(), &end);
    else
        parsed = std::strtold(text.c_str(), &end);
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    // ERANGE on a subnormal result is no error for from_chars; on overflow or total underflow it is.
    if (errno == ERANGE && (parsed == T(0) || std::isinf(parsed)))
        return {stop, std::errc::result_out_of_range};
    value = parsed;
    return {stop, std::errc{}};
#endif
}

} // namespace Engine::Core
