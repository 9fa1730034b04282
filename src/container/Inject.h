#pragma once
// Marked fields. C++ has no field attributes, so a type that wants fields filled by a container
// derives from IInjectTarget and lists them once in DescribeInjections:
//
//   class Shop : public IInjectTarget {
//       WalletsFacade* _wallets = nullptr;
//       void DescribeInjections(InjectionFields& f) override { f.Field(this, &Shop::_wallets); }
//   };
//
// A derived type lists its own fields and then calls its base's DescribeInjections, so inherited
// marked fields come after its own, as a runtime's field listing reports them.

#include <functional>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/TypeName.h"

namespace Modules::Container {

class IInjectTarget;

// One marked field: the type it asks for and how to set it on an object.
struct InjectionField {
    std::type_index Type;
    std::string TypeName;
    std::function<void(IInjectTarget& target, void* value)> Set;
};

class InjectionFields {
public:
    explicit InjectionFields(std::vector<InjectionField>& out) : _out(out) {}

    // Marks `Owner::*member` (a pointer to T) as filled with the binding for T.
    template <class Owner, class T> void Field(const Owner*, T* Owner::*member) {
        _out.push_back(InjectionField{
            std::type_index(typeid(T)), Engine::Core::TypeName<T>(),
            [member](IInjectTarget& target, void* value) {
                // The declaring type is a base of (or equal to) the runtime type.
                auto& owner = dynamic_cast<Owner&>(target);
                owner.*member = static_cast<T*>(value);
            }});
    }

private:
    std::vector<InjectionField>& _out;
};

class IInjectTarget {
public:
    virtual ~IInjectTarget() = default;
    virtual void DescribeInjections(InjectionFields&) {}
};

} // namespace Modules::Container
