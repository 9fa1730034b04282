#pragma once
// A folder of config documents in a temporary directory and a store that loads them with the
// game's types, so tests hold configs the way the game does (through AssetRef).

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/scene/DocumentStore.h"
#include "engine/scene/Runtime.h"
#include "src/game/general/GeneralTypes.h"

namespace GeneralTest {

class ConfigFolder {
public:
    explicit ConfigFolder(const std::string& name)
        : _folder(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(_folder);
        std::filesystem::create_directories(_folder);
        _store = std::make_unique<Engine::Scene::DocumentStore>(_runtime, _folder);
        Modules::Quorvel::General::RegisterGeneralTypes(_runtime.Types(), _store->ConfigTypes());
    }
    ~ConfigFolder() {
        _store.reset();
        std::filesystem::remove_all(_folder);
    }

    void Write(const std::string& path, const std::string& json) {
        const auto file = _folder / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << json;
    }
    // Loads or fails the test.
    template <class T> Engine::Scene::AssetRef<T> Load(const std::string& path) {
        auto result = _store->Load<T>(path);
        EXPECT_TRUE(result) << Engine::Scene::ProblemText(result.Problems());
        return result ? result.Value() : Engine::Scene::AssetRef<T>();
    }
    Engine::Scene::DocumentStore& Store() { return *_store; }
    const std::filesystem::path& Path() const { return _folder; }
    Engine::Scene::Runtime& GetRuntime() { return _runtime; }

private:
    std::filesystem::path _folder;
    Engine::Scene::Runtime _runtime;
    std::unique_ptr<Engine::Scene::DocumentStore> _store;
};

} // namespace GeneralTest
