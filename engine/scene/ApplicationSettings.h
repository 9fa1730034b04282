#pragma once
// Application-wide frame pacing, as scene code sets it (a frame-rate locker in the start scene) and
// the frame loop and window honour it. Registered on the Runtime's services by whoever runs the
// loop: runtime.Services().Get<ApplicationSettings>().

namespace Engine::Scene {

struct ApplicationSettings {
    // Frames per second the loop paces itself to when vertical sync is off; -1: the platform
    // default (60 on phones, as fast as the display allows on desktops).
    int TargetFrameRate = -1;
    // 0: no vertical sync (TargetFrameRate paces); 1: every display refresh; 2: every second one.
    int VSyncCount = 1;
};

} // namespace Engine::Scene
