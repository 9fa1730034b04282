#pragma once
// Shared fixtures for the scene tests: a behaviour and a frame service that write what happens to
// them into one journal, so a test can compare a whole ordering at once.

#include <string>
#include <vector>

#include "engine/scene/Runtime.h"

namespace SceneTest {

using Journal = std::vector<std::string>;

// Records every lifecycle callback as "<object>:<Callback>".
class Recorder : public Engine::Scene::Behaviour {
public:
    explicit Recorder(Journal& journal, bool recordUpdates = true)
        : _journal(&journal), _updates(recordUpdates) {}

protected:
    void Awake() override { Write("Awake"); }
    void OnEnable() override { Write("OnEnable"); }
    void Start() override { Write("Start"); }
    void FixedUpdate() override {
        if (_updates) {
            Write("FixedUpdate");
        }
    }
    void Update() override {
        if (_updates) {
            Write("Update");
        }
    }
    void LateUpdate() override {
        if (_updates) {
            Write("LateUpdate");
        }
    }
    void OnDisable() override { Write("OnDisable"); }
    void OnDestroy() override { Write("OnDestroy"); }

    void Write(const char* what) { _journal->push_back(Name() + ":" + what); }

private:
    Journal* _journal;
    bool _updates;
};

class RecordingService : public Engine::Scene::IFrameService {
public:
    explicit RecordingService(Journal& journal) : _journal(journal) {}
    void PollInput() override { _journal.push_back("PollInput"); }
    void DispatchUi() override { _journal.push_back("DispatchUi"); }
    void PhysicsStep(float) override { _journal.push_back("PhysicsStep"); }
    void AdvanceTweens(float) override { _journal.push_back("AdvanceTweens"); }
    void Render() override { _journal.push_back("Render"); }

private:
    Journal& _journal;
};

} // namespace SceneTest
