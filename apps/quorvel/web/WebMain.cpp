// The Quorvel game in the browser: the same Game and Presentation as the native binary, driven by
// the page's frame loop (one game frame per display frame, or fewer under a frame-rate lock).

#include <emscripten/emscripten.h>

#include <cstdio>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "apps/quorvel/Game.h"
#include "apps/quorvel/Presentation.h"
#include "engine/audio/WebAudioDevice.h"
#include "engine/haptics/WebVibrationHaptics.h"
#include "engine/platform/WebPlatform.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/UiTestDriver.h"
#include "src/game/general/Components.h"
#include "src/game/joystick/JoystickData.h"
#include "src/root_ecs/EcsStartup.h"
#include "src/vibro_service/VibroSettings.h"
#include "src/view_hub/SceneView.h"

namespace {

using Quorvel::App::Game;
using Quorvel::App::Presentation;

struct WebGame {
    std::unique_ptr<Game> App;
    std::unique_ptr<Presentation> View;
    Engine::Haptics::WebVibrationHaptics* Haptics = nullptr; // owned by App
    long long Frames = 0;
    bool Stopped = false;
};

// Lives for the page: the browser's loop calls Step long after main has returned.
WebGame* web = nullptr;

// JavaScript below: clang-format would split its === and !== operators.
// clang-format off
EM_JS(void, quorvel_page_event, (const char* name, const char* detail), {
    if (typeof Module.onQuorvelEvent === "function")
        Module.onQuorvelEvent(UTF8ToString(name), UTF8ToString(detail));
});
// clang-format on

void Step() {
    Engine::Platform::IPlatform& platform = web->View->Platform();
    if (platform.QuitRequested()) {
        // A page cannot close its tab: the game ends and says so (the flush hook has run).
        emscripten_cancel_main_loop();
        web->Stopped = true;
        quorvel_page_event("stopped", "");
        return;
    }
    if (platform.Paused()) {
        platform.WaitWhilePaused(); // one pass: the browser calls again next display frame
        return;
    }
    web->View->ApplySettings();
    if (auto* page = dynamic_cast<Engine::Platform::WebPlatform*>(&platform); page && !page->FrameDue())
        return;
    const double dt = platform.NextFrame();
    web->App->GetRuntime().Tick(dt);
    // A flush the storage refused (full) is tried again a frame later.
    if (web->App->Prefs().HasPending()) web->App->Prefs().Flush();
    platform.Present();
    // After the frame: the sounds' samples are made here, one a frame.
    if (auto* audio = web->App->Audio()) audio->Update(dt);
    if (++web->Frames == 1) quorvel_page_event("running", "");
}

} // namespace

// What the page and its tests read: {"frames", "scene", "paused", "drawable": [w, h],
// "player": {"position", "grounded"} or null, "joystick": {"input"} or null, "vibration": the
// switch (true: on), "vibrationSaved": its stored value (-1: none), "points": {element name: [x, y]
// in CSS pixels}, "haptics": {"available", "sent"}}. The text lives until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* quorvel_status() {
    static std::string text;
    nlohmann::ordered_json status;
    if (web == nullptr || !web->View) {
        status["frames"] = 0;
        text = status.dump();
        return text.c_str();
    }
    Engine::Platform::IPlatform& platform = web->View->Platform();
    status["frames"] = web->Frames;
    status["scene"] = web->App->ActiveSceneName();
    status["paused"] = platform.Paused();
    status["stopped"] = web->Stopped;
    status["drawable"] = {platform.DrawableSize().Width, platform.DrawableSize().Height};
    status["player"] = nullptr;
    status["joystick"] = nullptr;
    if (auto* root = web->App->GetRuntime().FindObjectOfType<Modules::RootEcs::EcsStartup>()) {
        if (auto* world = root->GetWorld()) {
            using Engine::Ecs::Inc;
            auto& players = world->GetFilter<
                Inc<Modules::Quorvel::General::PlayerComponent, Modules::ViewHub::SceneView>>();
            if (!players.IsEmpty()) {
                if (const auto* transform = players.Get<Modules::ViewHub::SceneView>(0).Transform.Get()) {
                    const auto p = transform->Position();
                    status["player"] = {
                        {"position", {p.x, p.y, p.z}},
                        {"grounded", players.GetEntity(0).Has<Modules::Quorvel::General::GroundedTag>()}};
                }
            }
            auto& joysticks = world->GetFilter<Inc<Modules::Quorvel::Joystick::JoystickData>>();
            if (!joysticks.IsEmpty()) {
                const auto input = joysticks.Get<Modules::Quorvel::Joystick::JoystickData>(0).Input;
                status["joystick"] = {{"input", {input.x, input.y}}};
            }
        }
    }
    status["vibration"] = Modules::VibroService::VibroSettings::VibroEnabled();
    status["vibrationSaved"] = web->App->Prefs().GetInt(Modules::VibroService::VibroSettings::PrefsKey, -1);
    // Where the page's tests tap: element centres in CSS pixels from the canvas' top-left.
    const Engine::Ui::UiTestDriver ui(web->App->Events());
    const auto drawable = platform.DrawableSize();
    const auto css = platform.WindowSize();
    const double scale = drawable.Width > 0 ? static_cast<double>(css.Width) / drawable.Width : 1.0;
    nlohmann::ordered_json points = nlohmann::ordered_json::object();
    for (const char* name : {"VibroSwitch"})
        if (const auto point = ui.ScreenPoint(name))
            points[name] = {point->x * scale, (drawable.Height - point->y) * scale};
    status["points"] = points;
    status["haptics"] = {{"available", Engine::Haptics::WebVibrationHaptics::Available()},
                         {"sent", web->Haptics != nullptr ? web->Haptics->Sent() : 0}};
    text = status.dump();
    return text.c_str();
}

int main() {
    auto haptics = std::make_unique<Engine::Haptics::WebVibrationHaptics>();
    web = new WebGame();
    web->Haptics = haptics.get();
    // The page's file system has the content at /assets (preloaded); settings go to localStorage
    // items named "quorvel/<key>".
    web->App = std::make_unique<Game>("/assets", "quorvel", std::move(haptics));
    Engine::Platform::PlatformDesc desc;
    desc.Backend = Engine::Platform::PlatformBackend::Windowed;
    std::string error;
    web->View = Presentation::Create(*web->App, desc, error);
    if (!web->View) {
        std::fprintf(stderr, "quorvel: %s\n", error.c_str());
        quorvel_page_event("failed", error.c_str());
        return 1;
    }
    web->App->StartAudio(std::make_unique<Engine::Audio::WebAudioDevice>());
    if (!web->App->Start(error)) {
        std::fprintf(stderr, "quorvel: cannot start: %s\n", error.c_str());
        quorvel_page_event("failed", ("cannot start: " + error).c_str());
        return 1;
    }
    emscripten_set_main_loop(Step, 0, 0);
    return 0;
}
