#include <gtest/gtest.h>

#include "engine/core/TypeName.h"

namespace Engine::Core {
namespace {

TEST(DemangledName, ReadsTheSameWithEveryStandardLibrary) {
    const struct {
        const char* Mangled;
        const char* Name;
    } cases[] = {
        {"N6Engine4Core7Vector3E", "Engine::Core::Vector3"},
        {"St17integral_constantIiLi69EE", "std::integral_constant<int, 69>"},
        // libc++'s inline ABI namespaces (std::__1 natively, std::__2 in the browser build) drop out.
        {"NSt3__117integral_constantIiLi69EEE", "std::integral_constant<int, 69>"},
        {"NSt3__217integral_constantIiLi69EEE", "std::integral_constant<int, 69>"},
        {"NSt3__26vectorIN6Engine4Core7Vector3ENS_9allocatorIS3_EEEE",
         "std::vector<Engine::Core::Vector3, std::allocator<Engine::Core::Vector3> >"},
        // Names that merely look alike stay.
        {"N3std7__helloE", "std::__hello"},
        {"not a mangled name", "not a mangled name"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DemangledName(c.Mangled), c.Name) << c.Mangled;
}

} // namespace
} // namespace Engine::Core
