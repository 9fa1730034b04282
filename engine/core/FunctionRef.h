#pragma once
// FunctionRef<R(Args...)>: a callable passed down a call and never kept, by reference: two
// pointers, no allocation (a std::function copies a lambda with captures to the heap once they
// outgrow its small buffer). The callable must outlive the call it is passed to, as a lambda
// written at the call does.
//
//   void Walk(const Tree& tree, Engine::Core::FunctionRef<void(const Node&)> visit);
//   Walk(tree, [&](const Node& node) { total += node.Size; });
#include <memory>
#include <type_traits>
#include <utility>

namespace Engine::Core {

template <class Signature> class FunctionRef;

template <class R, class... Args> class FunctionRef<R(Args...)> {
public:
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, FunctionRef> &&
                                                std::is_invocable_r_v<R, F&, Args...>>>
    FunctionRef(F&& callable) // NOLINT(google-explicit-constructor): taken from a lambda at the call
        : _callable(const_cast<void*>(static_cast<const void*>(std::addressof(callable)))),
          _call([](void* target, Args... args) -> R {
              return (*static_cast<std::remove_reference_t<F>*>(target))(std::forward<Args>(args)...);
          }) {}
    R operator()(Args... args) const { return _call(_callable, std::forward<Args>(args)...); }

private:
    void* _callable;
    R (*_call)(void*, Args...);
};

} // namespace Engine::Core
