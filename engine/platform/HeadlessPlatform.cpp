/*
 * Builds the windowless backend, whose reported size is the configured one.
 */
#include "engine/platform/HeadlessPlatform.h"

namespace Engine::Platform {

HeadlessPlatform::HeadlessPlatform(const PlatformDesc& desc) : PlatformBase(desc), _size(desc.Size) {}

} // namespace Engine::Platform
