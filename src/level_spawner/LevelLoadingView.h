#pragma once

#include "engine/scene/Behaviour.h"

namespace Modules::LevelSpawner {

// What the level spawners drive while a level is swapped: show, progress, hide. Main thread only.
class LevelLoadingView : public Engine::Scene::Behaviour {
public:
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // progress: 0 ... 1 across the whole swap.
    virtual void RecordProgress(float progress) = 0;

protected:
    LevelLoadingView() = default;
    LevelLoadingView(const LevelLoadingView& other) : Behaviour(other) {}
};

} // namespace Modules::LevelSpawner
