#pragma once

#include <stdexcept>
#include <string>

namespace Modules::Container {

// Raised when a lookup misses along the whole container chain.
class InjectorException : public std::runtime_error {
public:
    explicit InjectorException(const std::string& message) : std::runtime_error(message) {}
};

} // namespace Modules::Container
