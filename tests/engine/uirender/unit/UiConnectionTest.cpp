// The UI connected to a headless platform, the main camera and the collision world: scripted
// touches travel the same path a finger does, from the platform's pointer through the UI to the
// scene object under the camera's ray.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/camera/Screen.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/platform/PlatformService.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/uirender/UiConnection.h"

namespace Engine::UiRender {
namespace {

using Core::Vector2;
using Core::Vector3;
using Platform::InputEventKind;
using Platform::ScriptedInputEvent;

constexpr double Frame = 1.0 / 60.0;
// Shared by the camera's screen and the platform, so that a point placed by the camera and a touch
// at that point use the same pixels.
constexpr int Width = 800;
constexpr int Height = 600;

// Writes "name:event" for each pointer call it gets, so the journal's order is the order of the
// calls. It does not own the journal, which must be there whenever an event is delivered.
class Recorder final : public Scene::Behaviour,
                       public Ui::IPointerDownHandler,
                       public Ui::IPointerUpHandler,
                       public Ui::IPointerClickHandler {
public:
    explicit Recorder(std::vector<std::string>& journal) : _journal(&journal) {}
    void OnPointerDown(const Ui::PointerEventData&) override { _journal->push_back(Name() + ":down"); }
    void OnPointerUp(const Ui::PointerEventData&) override { _journal->push_back(Name() + ":up"); }
    void OnPointerClick(const Ui::PointerEventData&) override { _journal->push_back(Name() + ":click"); }

private:
    std::vector<std::string>* _journal;
};

// A camera 45° down onto a sphere at the origin (the centre of the screen), an overlay canvas with a
// button over the sphere and a world-space canvas with a button beside it.
struct Stage {
    // Declared first because the screen, the physics world and the event system are built on it.
    // Members are destroyed in reverse order, so it also outlives them.
    Scene::Runtime Runtime;
    Camera::Screen Screen{Runtime, Width, Height};
    // Optional so that a test can take the collision world away with reset() while the scene and
    // its colliders stay.
    std::optional<Physics::PhysicsWorld> Physics{std::in_place, Runtime};
    Ui::EventSystem Events{Runtime};
    std::vector<std::string> Journal;
    int OverlayClicks = 0;
    int WorldClicks = 0;
    Camera::Camera* MainCamera = nullptr;
    Ui::GraphicRaycaster* OverlayRaycaster = nullptr;
    // These three stay null until Connect. The platform is declared before the two that refer to
    // it.
    std::unique_ptr<Platform::HeadlessPlatform> Platform;
    std::unique_ptr<Platform::PlatformService> Input;
    std::unique_ptr<UiConnection> Connection;

    // Builds the scene without any input. A test must call Connect before Run if touches are to
    // arrive.
    Stage() {
        Scene::GameObject& camera = Runtime.CreateObject("Camera");
        // Marks this as the main camera, the one the connection uses when it is given no lookup of
        // its own.
        camera.SetTag(Camera::Camera::MainCameraTag);
        camera.GetTransform().SetPosition({0, 10, -10});
        // From (0, 10, -10) a pitch of 45° looks along (0, -1, 1), straight at the origin, so the
        // sphere lies under the pixel (400, 300).
        camera.GetTransform().SetRotation(Core::Quaternion::Euler(45, 0, 0));
        MainCamera = &camera.AddComponent<Camera::Camera>();
        MainCamera->FieldOfView = 40;

        Scene::GameObject& sphere = Runtime.CreateObject("Sphere");
        sphere.AddComponent<Physics::SphereCollider>().Radius = 1.0f;
        sphere.AddComponent<Recorder>(Journal);

        Ui::RectTransform& hud = Ui::CreateUiObject(Runtime, "Hud");
        hud.GetGameObject().AddComponent<Ui::Canvas>();
        // Kept so that a test can switch off hits on this canvas alone, leaving the world-space
        // one working.
        OverlayRaycaster = &hud.GetGameObject().AddComponent<Ui::GraphicRaycaster>();
        Ui::RectTransform& button = Ui::CreateUiObject(Runtime, "OverlayButton", &hud.GetTransform());
        button.SetSizeDelta({120, 120}); // centred: over the sphere
        button.GetGameObject().AddComponent<Ui::Image>();
        // The listener captures this, so a Stage must stay at its address once built.
        button.GetGameObject().AddComponent<Ui::Button>().OnClick.AddListener([this] { ++OverlayClicks; });

        Ui::RectTransform& board = Ui::CreateUiObject(Runtime, "Board");
        board.GetGameObject().AddComponent<Ui::Canvas>().Mode = Ui::RenderMode::WorldSpace;
        board.GetGameObject().AddComponent<Ui::GraphicRaycaster>();
        board.SetSizeDelta({100, 100});
        board.GetTransform().SetPosition({4, 1, 0});
        // The same pitch as the camera, so the board faces it. Its 100 x 100 units at a scale of
        // 0.01 make a square of one world unit.
        board.GetTransform().SetRotation(Core::Quaternion::Euler(45, 0, 0));
        board.GetTransform().SetLocalScale({0.01f, 0.01f, 0.01f});
        board.GetGameObject().AddComponent<Ui::Image>();
        board.GetGameObject().AddComponent<Ui::Button>().OnClick.AddListener([this] { ++WorldClicks; });
    }

    // The platform comes last so the script can aim at points the camera places.
    void Connect(std::vector<ScriptedInputEvent> script) {
        Platform = std::make_unique<Platform::HeadlessPlatform>(Platform::PlatformDesc{
            .Backend = Platform::PlatformBackend::Headless,
            .Size = {Width, Height},
            .Script = Platform::InputScript(std::move(script))});
        // The service feeds the platform's input into the runtime, and the connection then ties
        // the event system to the same platform. The destructor takes them down in the opposite
        // order.
        Input = std::make_unique<Platform::PlatformService>(*Platform, Runtime);
        Connection = ConnectUi(Events, *Platform);
    }

    // Drops the depth, so it cannot tell a point behind the camera from a visible one. Pass only
    // points in front of it.
    Vector2 OnScreen(Vector3 world) const {
        const Vector3 p = MainCamera->WorldToScreenPoint(world);
        return {p.x, p.y};
    }

    // Script frames keep counting across calls: Run(2) followed by Run(3) plays frames 0 and 1,
    // then 2 to 4.
    void Run(int frames) {
        for (int i = 0; i < frames; ++i)
            Runtime.Tick(Frame);
    }

    // Undoes Connect in reverse while the platform, the event system and the runtime are still
    // alive. If Connect never ran, both pointers are null and the resets do nothing.
    ~Stage() {
        Connection.reset();
        Input.reset();
    }
};

// Press and release share finger and position and fall on consecutive frames. A tap therefore
// needs two frames, and the next one should start no earlier than frame + 2.
std::vector<ScriptedInputEvent> Tap(std::int64_t frame, Vector2 at) {
    Platform::InputEvent down;
    down.Kind = InputEventKind::TouchDown;
    down.Position = at;
    down.FingerId = 1;
    Platform::InputEvent up = down;
    up.Kind = InputEventKind::TouchUp;
    return {{frame, down}, {frame + 1, up}};
}

TEST(UiConnection, TouchesReachTheTopMostUiElementElseTheObjectUnderTheCamerasRay) {
    Stage stage;
    const Vector2 centre{Width * 0.5f, Height * 0.5f};
    // Checks the scene's geometry first. If the sphere were elsewhere, the later tap through the
    // UI would fail for a reason that has nothing to do with the connection.
    ASSERT_LT((stage.OnScreen({0, 0, 0}) - centre).Magnitude(), 1.0f) << "the sphere is under the button";
    const Vector2 board = stage.OnScreen({4, 1, 0});
    std::vector<ScriptedInputEvent> script;
    // Taps start at frames 0, 3, 6 and 9. The runs below cover frames 0-1, 2-4, 5-7 and 8-10, so
    // each holds exactly one whole tap and the checks between them see its effect alone. The last
    // point is clear of both buttons and the sphere.
    for (auto [frame, at] : std::vector<std::pair<int, Vector2>>{{0, centre}, {3, centre}, {6, board}, {9, {60, 500}}})
        for (const ScriptedInputEvent& event : Tap(frame, at))
            script.push_back(event);
    stage.Connect(std::move(script));

    stage.Run(2);
    EXPECT_EQ(stage.OverlayClicks, 1) << "the button over the sphere takes the tap";
    EXPECT_TRUE(stage.Journal.empty());

    // With the canvas's raycaster off the tap passes through the UI to the sphere.
    stage.OverlayRaycaster->SetEnabled(false);
    // Same pixel as the first tap. Only the raycaster has changed, so the overlay count must stay
    // at 1.
    stage.Run(3);
    EXPECT_EQ(stage.OverlayClicks, 1);
    EXPECT_EQ(stage.Journal, (std::vector<std::string>{"Sphere:down", "Sphere:up", "Sphere:click"}));

    // The world-space button, placed by the camera hooks.
    stage.Run(3);
    EXPECT_EQ(stage.WorldClicks, 1);

    // Open water: nothing.
    stage.Run(3);
    EXPECT_EQ(stage.OverlayClicks, 1);
    EXPECT_EQ(stage.WorldClicks, 1);
    // Still the three entries from the sphere's tap: neither the board's tap nor the last one
    // reached it.
    EXPECT_EQ(stage.Journal.size(), 3u);
}

TEST(UiConnection, WithoutACameraOrACollisionWorldNothingInTheSceneIsHit) {
    const Vector2 centre{Width * 0.5f, Height * 0.5f};
    for (const bool keepCamera : {false, true}) {
        SCOPED_TRACE(keepCamera ? "no collision world" : "no camera");
        Stage stage;
        // With the overlay out of the way the tap would reach the sphere, so an empty journal can
        // only come from what is removed below.
        stage.OverlayRaycaster->SetEnabled(false);
        stage.Connect(Tap(0, centre));
        if (keepCamera)
            stage.Physics.reset();
        else
            stage.MainCamera->SetEnabled(false);
        // The camera or the collision world went after Connect, so the connection has to look at
        // their present state and not at what it found when it was made.
        stage.Run(2);
        EXPECT_TRUE(stage.Journal.empty());
        // The hook stays callable in both rounds. It yields a point only while the camera is
        // enabled, and an empty result otherwise.
        EXPECT_EQ(static_cast<bool>(stage.Events.Camera().WorldToScreenPoint({0, 0, 0})), keepCamera);
    }
}

TEST(UiConnection, TheCameraHooksAreTheMainCamerasAndTheScreenFollowsTheDrawable) {
    Stage stage;
    stage.Connect({});
    // A deliberately wrong size, so that the next check passes only if the frame replaced it.
    stage.Events.SetScreenSize({10, 10});
    stage.Run(1);
    EXPECT_EQ(stage.Events.ScreenSize(), (Vector2{Width, Height})) << "refreshed every frame";

    const Ui::UiCamera& hooks = stage.Events.Camera();
    ASSERT_TRUE(hooks.WorldToScreenPoint && hooks.ScreenPointToRay);
    const std::optional<Vector2> origin = hooks.WorldToScreenPoint({0, 0, 0});
    ASSERT_TRUE(origin);
    EXPECT_NEAR(origin->x, Width * 0.5f, 0.5f);
    EXPECT_NEAR(origin->y, Height * 0.5f, 0.5f);
    // This point is on the camera's axis, behind it. Dividing by depth without regard to its sign
    // would place it at the screen's centre, just like the origin.
    EXPECT_FALSE(hooks.WorldToScreenPoint({0, 20, -20})) << "behind the camera";
    const std::optional<Ui::ScreenRay> ray = hooks.ScreenPointToRay({Width * 0.5f, Height * 0.5f});
    ASSERT_TRUE(ray);
    // Pitching forward (0, 0, 1) down by 45° gives (0, -0.707, 0.707).
    EXPECT_TRUE(Vector3::Approximately(ray->Direction.Normalized(), Vector3{0, -1, 1}.Normalized(), 1e-4f));

    // A camera lookup of one's own replaces the main camera.
    Scene::GameObject& other = stage.Runtime.CreateObject("Other");
    other.GetTransform().SetPosition({0, 0, -10});
    auto& side = other.AddComponent<Camera::Camera>();
    // Dropped before the new one is made. In a plain assignment ConnectUi would run first and the
    // old connection would be destroyed after it, which could clear the hooks just set.
    stage.Connection.reset();
    EXPECT_FALSE(stage.Events.Camera().ScreenPointToRay) << "the hooks go with the connection";
    // The lookup holds a reference to the camera component, which belongs to the runtime and so
    // outlives the connection.
    stage.Connection = ConnectUi(stage.Events, *stage.Platform, [&side] { return &side; });
    const std::optional<Ui::ScreenRay> straight = stage.Events.Camera().ScreenPointToRay({Width * 0.5f, Height * 0.5f});
    ASSERT_TRUE(straight);
    // The new camera is not rotated, so its centre ray runs along +z. The main camera's ray would
    // point downwards.
    EXPECT_TRUE(Vector3::Approximately(straight->Direction, Vector3::Forward(), 1e-4f));
}

} // namespace
} // namespace Engine::UiRender
