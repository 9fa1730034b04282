// The shipped scenes, run headless as the game binary runs them, steered with scripted input that
// enters through the platform layer.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "apps/quorvel/Game.h"
#include "apps/quorvel/GameInput.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/haptics/RecordingHaptics.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/prefs/SqlitePrefs.h"
#include "engine/ui/UiTestDriver.h"
#include "src/game/general/Components.h"
#include "src/game/general/PileConfig.h"
#include "src/game/joystick/JoystickData.h"
#include "src/root_ecs/EcsStartup.h"
#include "src/vibro_service/VibroSettings.h"
#include "src/view_hub/SceneView.h"

using Engine::Core::Vector2;
using Engine::Core::Vector3;
using Engine::Ecs::Inc;
namespace General = Modules::Quorvel::General;

namespace {

constexpr double Dt = 1.0 / 60.0;
// The play scene is in and running well before this frame (it loads 0.89 s after the start).
constexpr int FirstInputFrame = 120;

std::filesystem::path ScratchFolder(const std::string& name) {
    auto dir =
        std::filesystem::temp_directory_path() / ("quorvel-play-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    return dir;
}

// One run of the game: the shipped assets, a fresh data folder, a headless platform playing
// `script` (the --input form) on a screen of `screen` pixels.
struct PlayRun {
    std::unique_ptr<Engine::Platform::HeadlessPlatform> Platform;
    std::unique_ptr<Quorvel::App::Game> Game;

    PlayRun(const std::string& script, const std::filesystem::path& data,
            Engine::Platform::ScreenSize screen = {1280, 720}) {
        Engine::Platform::PlatformDesc desc;
        desc.Backend = Engine::Platform::PlatformBackend::Headless;
        desc.Size = screen;
        desc.TargetFrameRate = 0;
        auto parsed = Quorvel::App::ParseGameInput(script, "script.json");
        EXPECT_TRUE(parsed.Script) << parsed.Error;
        if (parsed.Script) desc.Script = std::move(*parsed.Script);
        Platform = std::make_unique<Engine::Platform::HeadlessPlatform>(desc);
        Game = std::make_unique<Quorvel::App::Game>(std::string(QUORVEL_SOURCE_DIR) + "/assets", data,
                                                    std::make_unique<Engine::Haptics::RecordingHaptics>());
        Game->AttachPlatform(*Platform);
        std::string error;
        EXPECT_TRUE(Game->Start(error)) << error;
    }

    void Frame() { Game->GetRuntime().Tick(Dt); }
    // Runs until the frame before `frame` of the script has been played.
    void RunTo(int frame) {
        while (Platform->PollCount() < frame)
            Frame();
    }
    Engine::Ecs::World* World() {
        auto* root = Game->GetRuntime().FindObjectOfType<Modules::RootEcs::EcsStartup>();
        return root != nullptr ? root->GetWorld() : nullptr;
    }
    std::optional<Vector3> PlayerPosition() {
        auto* world = World();
        if (world == nullptr) return std::nullopt;
        auto& players = world->GetFilter<Inc<General::PlayerComponent, Modules::ViewHub::SceneView>>();
        if (players.IsEmpty() || players.Get<Modules::ViewHub::SceneView>(0).Transform.Get() == nullptr)
            return std::nullopt;
        return players.Get<Modules::ViewHub::SceneView>(0).Transform->Position();
    }
    Vector2 JoystickInput() {
        auto& joysticks = World()->GetFilter<Inc<Modules::Quorvel::Joystick::JoystickData>>();
        return joysticks.IsEmpty() ? Vector2{}
                                   : joysticks.Get<Modules::Quorvel::Joystick::JoystickData>(0).Input;
    }
    float PlayerSpeed() {
        auto config = Game->Documents().Load<General::PileConfig>("configs/player_pile.json");
        EXPECT_TRUE(config.Ok());
        return config.Ok() ? config.Value()->Speed : 0.0f;
    }
};

struct Touch {
    int Frame;
    const char* Pointer; // down, move or up
    float X, Y;
};

// The --input document for these pointer events.
std::string Script(std::initializer_list<Touch> touches) {
    std::ostringstream out;
    out << '[';
    const char* separator = "";
    for (const Touch& t : touches) {
        out << separator << "{\"frame\": " << t.Frame << ", \"pointer\": \"" << t.Pointer
            << "\", \"x\": " << t.X << ", \"y\": " << t.Y << '}';
        separator = ",";
    }
    out << ']';
    return out.str();
}

TEST(Play, ScriptedDragsMoveThePlayerTheirWayAtSpeedAndAReleaseStopsItInItsFrame) {
    // Right for 30 frames, released; then up (screen +y) for 30 frames, released. The finger moves
    // two radii from where it went down, so the joystick is at full deflection.
    const int rightDown = FirstInputFrame, rightUp = FirstInputFrame + 32;
    const int upDown = FirstInputFrame + 50, upUp = FirstInputFrame + 82;
    const std::string script = Script({{rightDown, "down", 600, 300},
                                       {rightDown + 2, "move", 900, 300},
                                       {rightUp, "up", 900, 300},
                                       {upDown, "down", 640, 200},
                                       {upDown + 2, "move", 640, 500},
                                       {upUp, "up", 640, 500}});
    const auto data = ScratchFolder("drag");
    PlayRun run(script, data);
    run.RunTo(rightDown);
    const auto start = run.PlayerPosition();
    ASSERT_TRUE(start) << "no player in the play scene";
    const float step = run.PlayerSpeed() * static_cast<float>(Dt);
    ASSERT_GT(step, 0.0f);

    struct Leg {
        int Down, Up;
        Vector3 Direction;
    };
    Vector3 before = *start;
    for (const Leg& leg : {Leg{rightDown, rightUp, {1, 0, 0}}, Leg{upDown, upUp, {0, 0, 1}}}) {
        // Pressed and held still: no input, no move.
        run.RunTo(leg.Down + 2);
        EXPECT_EQ(run.JoystickInput(), Vector2(0, 0));
        EXPECT_NEAR(Vector3::Distance(*run.PlayerPosition(), before), 0.0f, 1e-5f);
        // Dragging: every frame one full step the joystick's way.
        for (int frame = leg.Down + 2; frame < leg.Up; ++frame) {
            run.Frame();
            const Vector3 now = *run.PlayerPosition();
            const Vector3 moved = now - before;
            EXPECT_NEAR(moved.x, leg.Direction.x * step, 1e-4f) << "frame " << frame;
            EXPECT_NEAR(moved.y, 0.0f, 1e-6f) << "frame " << frame;
            EXPECT_NEAR(moved.z, leg.Direction.z * step, 1e-4f) << "frame " << frame;
            before = now;
        }
        // The frame that sees the release does not move at all.
        run.Frame();
        EXPECT_EQ(run.JoystickInput(), Vector2(0, 0));
        EXPECT_NEAR(Vector3::Distance(*run.PlayerPosition(), before), 0.0f, 1e-6f);
        before = *run.PlayerPosition();
    }
    const Vector3 travelled = before - *start;
    EXPECT_NEAR(travelled.x, 30 * step, 1e-3f);
    EXPECT_NEAR(travelled.z, 30 * step, 1e-3f);
    run.Game.reset();
    std::filesystem::remove_all(data);
}

TEST(Play, ThePlayerCannotLeaveTheLevel) {
    // Five seconds of full deflection to the left: the character stops at the level's edge.
    const std::string script =
        Script({{FirstInputFrame, "down", 700, 300}, {FirstInputFrame + 2, "move", 300, 300}});
    const auto data = ScratchFolder("edge");
    PlayRun run(script, data);
    run.RunTo(FirstInputFrame + 300);
    const auto position = run.PlayerPosition();
    ASSERT_TRUE(position);
    EXPECT_EQ(run.JoystickInput(), Vector2(-1, 0));
    EXPECT_GE(position->x, -14.01f); // the level spans x from -14 to 14
    EXPECT_LT(position->x, -13.0f);
    run.Game.reset();
    std::filesystem::remove_all(data);
}

TEST(Play, OnGroundTheBodyRestsAtGroundHeightAndKicksUpDustWhileMoving) {
    // The player starts on the ground tiles south of the plant (x -6 ... 6, z -6 ... -2). Down off
    // them onto the water, then back up onto them, then let go.
    const int down = FirstInputFrame, turn = FirstInputFrame + 45, up = FirstInputFrame + 95;
    const std::string script = Script(
        {{down, "down", 640, 300}, {down + 2, "move", 640, 100}, {turn, "move", 640, 500}, {up, "up", 640, 500}});
    const auto data = ScratchFolder("ground");
    PlayRun run(script, data);
    run.RunTo(down);
    auto& players = run.World()->GetFilter<Inc<General::PlayerComponent>>();
    ASSERT_EQ(players.Count(), 1);
    const Engine::Ecs::Entity player = players.GetEntity(0);
    const General::PlayerComponent& parts = players.Get<General::PlayerComponent>(0);
    ASSERT_TRUE(parts.Visuals && parts.GroundParticles && parts.WaterParticles && parts.Ripples);
    EXPECT_TRUE(player.Has<General::GroundedTag>());

    run.RunTo(turn - 2);
    const Vector3 onWater = *run.PlayerPosition();
    EXPECT_LT(onWater.z, -6.5f);
    EXPECT_FALSE(player.Has<General::GroundedTag>());
    EXPECT_TRUE(parts.WaterParticles->IsEmitting());
    EXPECT_FALSE(parts.GroundParticles->IsEmitting());
    EXPECT_TRUE(parts.Ripples->GetGameObject().ActiveSelf());

    run.RunTo(up - 2);
    const Vector3 onGround = *run.PlayerPosition();
    EXPECT_GT(onGround.z, -5.5f);
    EXPECT_LT(onGround.z, -2.5f);
    EXPECT_TRUE(player.Has<General::GroundedTag>());
    EXPECT_TRUE(parts.GroundParticles->IsEmitting());
    EXPECT_FALSE(parts.WaterParticles->IsEmitting());
    EXPECT_FALSE(parts.Ripples->GetGameObject().ActiveSelf());

    run.RunTo(up + 60); // a second standing still
    EXPECT_TRUE(player.Has<General::GroundedTag>());
    EXPECT_FALSE(parts.GroundParticles->IsEmitting());
    EXPECT_NEAR(parts.Visuals->Position().y, 2.0f, 0.011f); // the game config's GroundYPosition
    run.Game.reset();
    std::filesystem::remove_all(data);
}

TEST(Play, APressOnTheVibrationSwitchTogglesAndSavesItWithoutMovingThePlayer) {
    // Where the switch is once the gameplay screen has slid in.
    const auto data = ScratchFolder("vibro");
    Vector2 button;
    {
        PlayRun look("[]", data);
        look.RunTo(FirstInputFrame);
        Engine::Ui::UiTestDriver driver(look.Game->Events());
        const auto point = driver.ScreenPoint("VibroSwitch");
        ASSERT_TRUE(point) << "no vibration switch on the gameplay screen";
        button = *point;
    }
    std::filesystem::remove_all(data);

    const std::string script = Script(
        {{FirstInputFrame, "down", button.x, button.y}, {FirstInputFrame + 3, "up", button.x, button.y}});
    PlayRun run(script, data);
    run.RunTo(FirstInputFrame);
    ASSERT_TRUE(Modules::VibroService::VibroSettings::VibroEnabled()); // on by default
    const auto before = run.PlayerPosition();
    ASSERT_TRUE(before);
    run.RunTo(FirstInputFrame + 10);
    EXPECT_FALSE(Modules::VibroService::VibroSettings::VibroEnabled());
    EXPECT_NEAR(Vector3::Distance(*run.PlayerPosition(), *before), 0.0f, 1e-6f);
    run.Game.reset();

    Engine::Prefs::SqlitePrefs saved(data);
    EXPECT_EQ(saved.GetInt("vibro_enabled", -1), 0);
    std::filesystem::remove_all(data);
}

} // namespace
