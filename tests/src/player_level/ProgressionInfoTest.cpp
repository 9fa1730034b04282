/*
 * Checks that the player's current level, a static value, goes to a preference store and comes
 * back, both by direct calls to Load and Save and through a scene component that loads it on
 * waking. Because the level is shared by the whole process, the fixture sets it to a value no test
 * expects before each one. Each test has its own folder, and a second store on that folder plays
 * the part of a later run.
 */
#include <atomic>
#include <filesystem>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/prefs/PlatformPrefs.h"
#include "engine/scene/Runtime.h"
#include "src/player_level/ProgressionInfo.h"
#include "src/player_level/ProgressionInfoSaveDataLoader.h"

namespace {

using namespace Modules::PlayerLevel;
using Engine::Core::LogLevel;
using Engine::Core::ScopedLogCapture;
using Engine::Prefs::PlatformPrefs;

class ProgressionInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Counts the tests within the process; with the process id it gives each its own folder,
        // so the second test of process 500 gets a name ending in 500-1.
        static std::atomic<int> serial{0};
        _folder = std::filesystem::temp_directory_path() /
                  ("quorvel-progression-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
        // An earlier process with the same id may have left a folder behind, and its saved level
        // would spoil the fresh-install test.
        std::filesystem::remove_all(_folder);
        ProgressionInfo::CurrentLevel = -7; // anything Load must overwrite
    }
    void TearDown() override { std::filesystem::remove_all(_folder); }

    std::filesystem::path _folder;
};

TEST_F(ProgressionInfoTest, AFreshInstallPlaysLevelZero) {
    PlatformPrefs prefs(_folder);
    ProgressionInfo::Load(prefs);
    EXPECT_EQ(ProgressionInfo::CurrentLevel, 0);
}

TEST_F(ProgressionInfoTest, ASavedLevelIsThereInALaterRun) {
    {
        PlatformPrefs prefs(_folder);
        ProgressionInfo::CurrentLevel = 12;
        EXPECT_TRUE(ProgressionInfo::Save(prefs));
    }
    // Clears the value in memory, so the 12 below can only come from the store.
    ProgressionInfo::CurrentLevel = 0;
    PlatformPrefs reopened(_folder);
    EXPECT_EQ(reopened.GetInt("zd_current_level", -1), 12);
    ProgressionInfo::Load(reopened);
    EXPECT_EQ(ProgressionInfo::CurrentLevel, 12);
}

TEST_F(ProgressionInfoTest, ASaveThatCannotReachTheDiskSaysSo) {
    // An empty path gives a store with nowhere to write: values are held in memory and a flush
    // fails.
    PlatformPrefs memoryOnly{std::filesystem::path()};
    ProgressionInfo::CurrentLevel = 3;
    ScopedLogCapture log;
    EXPECT_FALSE(ProgressionInfo::Save(memoryOnly));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "level 3 could not be written to disk"));
    EXPECT_EQ(memoryOnly.GetInt("zd_current_level"), 3) << "kept for the next flush";
}

TEST_F(ProgressionInfoTest, TheLoaderLoadsWhenItWakesThenRemovesWhatItWasAskedTo) {
    // What should be left one frame after the loader, given this action, has woken.
    struct Case {
        AfterLoadAction Action;
        bool ComponentStays;
        bool ObjectStays;
    };
    const Case cases[] = {{AfterLoadAction::RemoveComponent, false, true},
                          {AfterLoadAction::RemoveSceneObject, false, false},
                          {AfterLoadAction::DoNothing, true, true}};
    PlatformPrefs prefs(_folder);
    prefs.SetInt("zd_current_level", 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Action));
        ProgressionInfo::CurrentLevel = 0;
        Engine::Scene::Runtime runtime;
        // Must be registered before the object wakes, since the loader looks the store up at that
        // point.
        runtime.Services().Set<Engine::Prefs::IPrefs>(&prefs);
        Engine::Scene::GameObject& object = runtime.CreateObject("Loader");
        // Kept inactive so that the action is set before the loader runs.
        object.SetActive(false);
        object.AddComponent<ProgressionInfoSaveDataLoader>().SetAfterLoad(c.Action);
        // Tells whether the object still exists without touching it, which a plain reference could
        // not do after its removal.
        Engine::Scene::Ref<Engine::Scene::GameObject> objectRef(&object);
        EXPECT_EQ(ProgressionInfo::CurrentLevel, 0) << "nothing before the object wakes";
        object.SetActive(true);
        EXPECT_EQ(ProgressionInfo::CurrentLevel, 4);
        // The level is there as soon as the object wakes; the removal is checked after a whole
        // frame.
        runtime.Tick(1.0 / 60.0);
        ASSERT_EQ(objectRef.IsAlive(), c.ObjectStays);
        // The component can be looked up only while its object is alive.
        if (c.ObjectStays) {
            EXPECT_EQ(objectRef->GetComponent<ProgressionInfoSaveDataLoader>() != nullptr, c.ComponentStays);
        }
    }
}

TEST_F(ProgressionInfoTest, WithoutAStoreTheLoaderPlaysLevelZero) {
    Engine::Scene::Runtime runtime;
    ScopedLogCapture log;
    // The object is already active, so the loader wakes inside AddComponent.
    runtime.CreateObject("Loader").AddComponent<ProgressionInfoSaveDataLoader>();
    EXPECT_EQ(ProgressionInfo::CurrentLevel, 0);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no preference store to load the level from"));
}

} // namespace
