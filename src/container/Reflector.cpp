/*
 * Collects the marked fields of a type when it is first met and answers from a cache afterwards.
 */
#include "src/container/Reflector.h"

namespace Modules::Container {

std::unordered_map<std::type_index, std::vector<InjectionField>> Reflector::cachedFieldInfos;
std::vector<InjectionField> Reflector::_reusableList = [] {
    std::vector<InjectionField> list;
    list.reserve(1024);
    return list;
}();

const std::vector<InjectionField>& Reflector::Reflect(IInjectTarget& target) {
    // The key is the runtime type, so a derived class gets its own entry.
    const std::type_index type(typeid(target));
    if (auto found = cachedFieldInfos.find(type); found != cachedFieldInfos.end()) return found->second;
    InjectionFields fields(_reusableList);
    target.DescribeInjections(fields);
    return Store(type);
}

const std::vector<InjectionField>& Reflector::Store(std::type_index type) {
    // References into an unordered_map survive later insertions, so callers may keep iterating
    // over a returned list.
    auto& stored = cachedFieldInfos[type];
    stored.assign(_reusableList.begin(), _reusableList.end());
    // Clearing keeps the capacity and leaves the shared list empty for the next type.
    _reusableList.clear();
    return stored;
}

} // namespace Modules::Container
