// The shipped start and play scenes torn down in every order a designer or a system can cause:
// objects destroyed after the world they were bound to, the ECS root switched off while the
// gameplay screen shows, the application container gone while a container below it still asks.
// Meant for the sanitizer build: each case used to read freed memory.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

#include "apps/quorvel/Game.h"
#include "apps/quorvel/GameLoop.h"
#include "apps/quorvel/Presentation.h"
#include "engine/scene/GameObject.h"
#include "src/container/MonoContainer.h"
#include "src/currency/WalletUI.h"
#include "src/currency/WalletsFacade.h"
#include "src/root_ecs/EcsStartup.h"

using namespace Quorvel::App;
namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A copy of the shipped content in a folder of its own; removed with the object.
struct ContentCopy {
    fs::path Root;
    fs::path Assets;
    fs::path Data;
    explicit ContentCopy(const std::string& name)
        : Root(fs::temp_directory_path() / ("quorvel-teardown-" + name + "-" + std::to_string(::getpid()))),
          Assets(Root / "assets"), Data(Root / "data") {
        fs::remove_all(Root);
        fs::create_directories(Root);
        fs::copy(DefaultAssetsFolder(), Assets, fs::copy_options::recursive);
    }
    ~ContentCopy() { fs::remove_all(Root); }
    ContentCopy(const ContentCopy&) = delete;
    ContentCopy& operator=(const ContentCopy&) = delete;
};

// The play scene with its UI object moved after the ECS root (the checker accepts that order).
void MoveUiAfterTheRoot(const fs::path& assets) {
    const fs::path play = assets / "scenes" / "play.json";
    std::string text = ReadFile(play);
    const std::string ui = "    {\"id\": \"ui\", \"prefab\": \"screens/ui_root.json\"},\n";
    const auto at = text.find(ui);
    ASSERT_NE(at, std::string::npos) << "the play scene's UI line changed; update this test";
    text.erase(at, ui.size());
    const auto end = text.rfind("  ]\n}");
    ASSERT_NE(end, std::string::npos);
    const auto lastObject = text.rfind('}', end);
    text.insert(lastObject + 1, ",\n    {\"id\": \"ui\", \"prefab\": \"screens/ui_root.json\"}");
    std::ofstream(play) << text;
}

struct Session {
    std::unique_ptr<Game> TheGame;
    std::unique_ptr<Presentation> View;

    explicit Session(const ContentCopy& content) {
        TheGame = std::make_unique<Game>(content.Assets, content.Data, nullptr);
        Engine::Platform::PlatformDesc desc;
        desc.Backend = Engine::Platform::PlatformBackend::Headless;
        desc.TargetFrameRate = 0;
        std::string error;
        View = Presentation::Create(*TheGame, desc, error);
        EXPECT_NE(View, nullptr) << error;
        EXPECT_TRUE(TheGame->Start(error)) << error;
    }
    RunSummary Frames(int frames) {
        Options options;
        options.Frames = frames;
        options.FixedDt = 0.02;
        const volatile bool stop = false;
        return RunFrames(*TheGame, *View, options, stop);
    }
    Modules::RootEcs::EcsStartup* Root() {
        auto roots = TheGame->GetRuntime().FindObjectsOfType<Modules::RootEcs::EcsStartup>(true);
        return roots.empty() ? nullptr : roots[0];
    }
    ~Session() {
        View.reset();
        TheGame.reset(); // the scenes go here, in whatever order their objects stand
    }
};

} // namespace

TEST(Teardown, ThePlaySceneEndsCleanlyWhateverTheOrderOfItsObjects) {
    enum class Ending { Exit, RootDisabled, RootDisabledThenEnabled, RootDestroyed };
    struct Case {
        const char* Name;
        bool UiAfterRoot;
        Ending End;
    };
    const Case cases[] = {
        {"shipped order, exit", false, Ending::Exit},
        {"UI after the root, exit", true, Ending::Exit},
        {"root disabled while the gameplay screen shows", false, Ending::RootDisabled},
        {"UI after the root, root disabled", true, Ending::RootDisabled},
        {"root disabled and enabled again", false, Ending::RootDisabledThenEnabled},
        {"UI after the root, root destroyed", true, Ending::RootDestroyed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ContentCopy content("order");
        if (c.UiAfterRoot) MoveUiAfterTheRoot(content.Assets);
        Session session(content);
        const RunSummary summary = session.Frames(90);
        ASSERT_EQ(summary.ActiveScene, "play");
        auto labels = session.TheGame->GetRuntime().FindObjectsOfType<Modules::Currency::WalletUI>();
        ASSERT_EQ(labels.size(), 1u) << "the gameplay screen shows";
        const Engine::Ecs::Entity view = labels[0]->ViewEntity();
        ASSERT_TRUE(view.IsAlive());
        const Engine::Scene::Ref<Modules::Currency::WalletUI> label = labels[0];

        Modules::RootEcs::EcsStartup* root = session.Root();
        ASSERT_NE(root, nullptr);
        Engine::Scene::GameObject& rootObject = root->GetGameObject();
        switch (c.End) {
        case Ending::Exit:
            break;
        case Ending::RootDisabled:
            rootObject.SetActive(false);
            break;
        case Ending::RootDisabledThenEnabled:
            rootObject.SetActive(false);
            session.Frames(2);
            rootObject.SetActive(true);
            break;
        case Ending::RootDestroyed:
            session.TheGame->GetRuntime().Destroy(rootObject);
            break;
        }
        session.Frames(5);
        if (c.End != Ending::Exit) {
            EXPECT_FALSE(view.IsAlive()) << "the old world's view entity is gone with its world";
            EXPECT_FALSE(label) << "the old world's screens are destroyed with it";
        }
        if (c.End == Ending::RootDisabledThenEnabled) {
            ASSERT_NE(session.Root(), nullptr);
            EXPECT_TRUE(session.Root()->IsRunning());
            session.Frames(30);
            EXPECT_EQ(session.TheGame->GetRuntime().FindObjectsOfType<Modules::Currency::WalletUI>().size(),
                      1u)
                << "the rebuilt game asks for its gameplay screen again";
        }
    }
}

// The application container destroyed while the play scene runs: a container below it answers
// "not found" (and raises for a plain lookup), the game keeps its wallets until the play scene ends.
TEST(Teardown, ContainerLookupsAfterTheApplicationContainerIsGoneAnswerNotFound) {
    ContentCopy content("container");
    Session session(content);
    ASSERT_EQ(session.Frames(90).ActiveScene, "play");
    Engine::Scene::Runtime& runtime = session.TheGame->GetRuntime();
    auto* app = Modules::Container::AppContainer::Instance();
    ASSERT_NE(app, nullptr);
    ASSERT_NE(app->TryComponent(typeid(Modules::Currency::WalletsFacade)), nullptr);

    Engine::Scene::GameObject& object = runtime.CreateObject("SceneContainer");
    object.SetActive(false);
    auto& scene = object.AddComponent<Modules::Container::SceneContainer>();
    object.SetActive(true);
    Modules::Currency::WalletsFacade* facade = nullptr;
    ASSERT_TRUE(scene.SafeGetComponent(facade));

    runtime.DestroyImmediate(app->GetGameObject());
    EXPECT_EQ(Modules::Container::AppContainer::Instance(), nullptr);
    EXPECT_FALSE(scene.SafeGetComponent(facade));
    EXPECT_EQ(facade, nullptr);
    EXPECT_THROW(scene.Component<Modules::Currency::WalletsFacade>(), Modules::Container::InjectorException);
    session.Frames(5); // the running game still has its wallets
}
