#pragma once
// A real preference store in a scratch folder that a test can reopen, as a restart of the game would.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/prefs/PlatformPrefs.h"

namespace Modules::LevelSpawner::Testing {

class PrefsFixture : public ::testing::Test {
protected:
    PrefsFixture() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quorvel-level-spawner-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "mkdtemp failed";
        }
        _folder = pattern;
        _prefs = std::make_unique<Engine::Prefs::PlatformPrefs>(_folder);
    }
    ~PrefsFixture() override {
        // Emptied first: the browser build's store is named after the folder, not kept in it, and a
        // later test may be given the same folder name.
        _prefs->DeleteAll();
        _prefs.reset();
        std::error_code ec;
        std::filesystem::remove_all(_folder, ec);
    }

    Engine::Prefs::PlatformPrefs& Prefs() { return *_prefs; }
    // A second store on the same file, opened while the first still lives: it sees only what the
    // first has flushed.
    std::unique_ptr<Engine::Prefs::PlatformPrefs> OpenAgain() const {
        return std::make_unique<Engine::Prefs::PlatformPrefs>(_folder);
    }

private:
    std::filesystem::path _folder;
    std::unique_ptr<Engine::Prefs::PlatformPrefs> _prefs;
};

} // namespace Modules::LevelSpawner::Testing
