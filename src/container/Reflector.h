#pragma once

#include <typeindex>
#include <unordered_map>
#include <vector>

#include "src/container/Inject.h"

namespace Modules::Container {

// The marked fields of each type, listed once and cached for every container of the process.
class Reflector {
public:
    // Fields of the runtime type of `target`.
    static const std::vector<InjectionField>& Reflect(IInjectTarget& target);

    // Fields as type T declares them (T's own DescribeInjections, called non-virtually).
    template <class T> static const std::vector<InjectionField>& Reflect(T& target) {
        const std::type_index type(typeid(T));
        if (auto found = cachedFieldInfos.find(type); found != cachedFieldInfos.end()) return found->second;
        InjectionFields fields(_reusableList);
        target.T::DescribeInjections(fields);
        return Store(type);
    }

    static bool IsCached(std::type_index type) { return cachedFieldInfos.contains(type); }
    static void ClearCache() { cachedFieldInfos.clear(); }

private:
    static const std::vector<InjectionField>& Store(std::type_index type);

    static std::unordered_map<std::type_index, std::vector<InjectionField>> cachedFieldInfos;
    static std::vector<InjectionField> _reusableList; // scratch, emptied after each use
};

} // namespace Modules::Container
