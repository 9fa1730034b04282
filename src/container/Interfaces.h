#pragma once
// The small interfaces that fill containers: installers, self-registering components and
// objects initialised once everything is bound.

namespace Modules::Container {

class IContainer;

class IInstaller {
public:
    virtual ~IInstaller() = default;
    virtual void Install(IContainer& container) = 0;
};

class IComponent {
public:
    virtual ~IComponent() = default;
    virtual void Register(IContainer& container) = 0;
};

class IInitializable {
public:
    virtual ~IInitializable() = default;
    virtual void Init() = 0;
};

} // namespace Modules::Container
