/*
 * Checks a dependency container that hands out bound objects by type, looks through its parents,
 * and fills the pointer fields that objects describe. Init ties the steps together: installers add
 * bindings, then the bound targets are injected, then the registered objects are initialised. The
 * fixtures make this order visible through a shared journal, which a test clears before relying on
 * it. The last test covers the cached field lists that describe each type.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "src/container/Container.h"

using namespace Modules::Container;

namespace Fixture {

struct Wallets {
    int Id = 0;
};
struct Settings {
    bool Vibration = true;
};

// Records the order in which things happen across objects.
std::vector<std::string> journal;

// Its journal entry tells whether the wallets were already injected when Init was called, which
// shows the order of the two steps.
struct Shop : IInjectTarget, IInitializable {
    Wallets* _wallets = nullptr;
    void DescribeInjections(InjectionFields& f) override { f.Field(this, &Shop::_wallets); }
    void Init() override { journal.push_back(_wallets ? "shop init with wallets" : "shop init without"); }
};

// Lists its own field and then calls the base. Without that call _wallets would never be filled,
// and the order is what the Reflector test sees: Settings, then Wallets.
struct FancyShop : Shop {
    Settings* _settings = nullptr;
    void DescribeInjections(InjectionFields& f) override {
        f.Field(this, &FancyShop::_settings);
        Shop::DescribeInjections(f);
    }
};

// Describes no fields, so its list is empty. An empty list must still be cached.
struct Plain : IInjectTarget {};

struct CountingInstaller : IInstaller {
    int Runs = 0;
    void Install(IContainer& container) override {
        ++Runs;
        container.Bind(std::make_shared<Wallets>(Wallets{7}));
    }
};

} // namespace Fixture

using namespace Fixture;

TEST(Container, RebindingKeepsTheSecondObjectAtTheFirstPosition) {
    journal.clear();
    Container c;
    auto first = std::make_shared<Wallets>(Wallets{1});
    auto second = std::make_shared<Wallets>(Wallets{2});
    Shop shop;
    c.Bind(first);
    c.Bind(shop); // injected after Wallets, so the rebinding must not move Wallets behind it
    c.Bind(second);
    EXPECT_EQ(c.BindingCount(), 2u);
    EXPECT_EQ(c.Component<Wallets>().Id, 2);
    c.Init();
    // The shop gets the object bound last, although it was itself bound while the first was in
    // place.
    EXPECT_EQ(shop._wallets, second.get());
}

TEST(Container, LookupsWalkTheChainNearestFirst) {
    Container app;
    Container scene(&app);
    Container local(&scene);
    auto appWallets = std::make_shared<Wallets>(Wallets{1});
    app.Bind(appWallets);
    EXPECT_EQ(&local.Component<Wallets>(), appWallets.get());
    EXPECT_EQ(&scene.Component<Wallets>(), appWallets.get());

    auto sceneWallets = std::make_shared<Wallets>(Wallets{2});
    scene.Bind(sceneWallets);
    EXPECT_EQ(local.Component<Wallets>().Id, 2);
    // A binding in a child hides the parent's for lookups from below but does not change what the
    // parent finds.
    EXPECT_EQ(app.Component<Wallets>().Id, 1);
}

TEST(Container, MissingBindingRaisesWithTheTypeName) {
    Container app;
    Container scene(&app);
    try {
        (void)scene.Component<Settings>();
        // Reached only if nothing was thrown, which would otherwise let the test pass unnoticed.
        FAIL() << "expected InjectorException";
    } catch (const InjectorException& e) {
        EXPECT_STREQ(e.what(), "Fixture::Settings is not at container");
    }
}

TEST(Container, SafeGetComponentNeverRaises) {
    Container empty;
    // Starts as a junk non-null value that is never dereferenced, so the null afterwards proves
    // that a miss writes to the pointer.
    Settings* found = reinterpret_cast<Settings*>(0x1);
    EXPECT_FALSE(empty.SafeGetComponent(found));
    EXPECT_EQ(found, nullptr);

    Container top;
    Settings settings;
    top.Bind(settings);
    Container below(&top);
    EXPECT_TRUE(below.SafeGetComponent(found));
    // The same address: an object bound by reference is handed out itself, not a copy.
    EXPECT_EQ(found, &settings);
}

TEST(Container, InitInstallsOnceInjectsThenInitialisesOnce) {
    journal.clear();
    CountingInstaller installer;
    Container c({&installer});
    Shop shop;
    c.Bind(shop);
    // Binding makes the shop a target for injection. Registering it separately is what gets its
    // Init called.
    c.RegisterInitializable(&shop);
    c.Init();
    c.Init();
    c.Install();
    EXPECT_EQ(installer.Runs, 1);
    EXPECT_TRUE(c.IsInitialized());
    // The shop was bound before the installer had supplied any Wallets, so installing must finish
    // before injection begins.
    ASSERT_EQ(shop._wallets, &c.Component<Wallets>());
    EXPECT_EQ(journal, std::vector<std::string>{"shop init with wallets"});
}

TEST(Container, InjectionFillsInheritedFieldsAndStopsAtAMiss) {
    journal.clear();
    Container c;
    FancyShop shop;
    c.Bind(shop);
    c.RegisterInitializable(&shop);
    EXPECT_THROW(c.Init(), InjectorException); // neither Settings nor Wallets is bound
    // The failed Init leaves the container uninitialised, so it can be called again once the
    // bindings are there.
    EXPECT_FALSE(c.IsInitialized());
    EXPECT_TRUE(journal.empty());

    Settings settings;
    Wallets wallets;
    c.Bind(settings);
    c.Bind(wallets);
    c.Init();
    EXPECT_EQ(shop._settings, &settings);
    EXPECT_EQ(shop._wallets, &wallets);
    EXPECT_TRUE(c.IsInitialized());
}

TEST(Container, InjectAsDeclaredTypeUsesOnlyThatTypesFields) {
    Container c;
    Wallets wallets;
    c.Bind(wallets);
    FancyShop shop;
    // The template argument selects the list, not the object's real type. FancyShop's list would
    // ask for Settings, which is not bound here, and throw.
    c.Inject<Shop>(shop); // Shop's own list: no Settings needed
    EXPECT_EQ(shop._wallets, &wallets);
    EXPECT_EQ(shop._settings, nullptr);
}

TEST(Reflector, ReflectsATypeOnceAndReusesTheCachedList) {
    // The cache is shared by the whole process, so earlier tests may have filled it.
    Reflector::ClearCache();
    Plain plain;
    EXPECT_FALSE(Reflector::IsCached(typeid(Plain)));
    const auto& first = Reflector::Reflect(plain);
    EXPECT_TRUE(first.empty());
    EXPECT_TRUE(Reflector::IsCached(typeid(Plain)));
    // Equal addresses show that the second call returned the stored list instead of building
    // another.
    EXPECT_EQ(&Reflector::Reflect(plain), &first);

    FancyShop shop;
    const auto& fields = Reflector::Reflect(shop);
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0].TypeName, "Fixture::Settings");
    EXPECT_EQ(fields[1].TypeName, "Fixture::Wallets");
}
