/*
 * Checks which folder DefaultDataFolder picks from the environment: an absolute XDG_DATA_HOME
 * first, then HOME, then the user database. ScopedEnv changes a variable for the length of a scope
 * and puts the former state back, so cases do not affect each other or later tests.
 */
#include "engine/prefs/DataFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace Engine::Prefs {
namespace {

// Sets or clears an environment variable for one scope.
class ScopedEnv {
public:
    // Keeps the `name` pointer without copying the text, so it must outlive the object; the tests
    // pass literals.
    ScopedEnv(const char* name, std::optional<std::string> value) : _name(name)
    {
        if (const char* old = std::getenv(name)) {
            // Copied into a string because the setenv or unsetenv below may invalidate what getenv
            // returned.
            _old = old;
        }
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv()
    {
        if (_old) {
            setenv(_name, _old->c_str(), 1);
        } else {
            unsetenv(_name);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* _name;
    // Empty optional means the variable was unset, which the destructor restores differently from
    // a variable set to "".
    std::optional<std::string> _old;
};

TEST(DefaultDataFolder, FollowsXdgDataHomeThenHome)
{
    struct Case {
        std::optional<std::string> Xdg;
        std::optional<std::string> Home;
        std::string Expected;
    };
    const Case cases[] = {
        {"/data/xdg", "/home/ann", "/data/xdg/quorvel"},
        {std::nullopt, "/home/ann", "/home/ann/.local/share/quorvel"},
        // Empty or relative XDG values are invalid and ignored.
        {"", "/home/ann", "/home/ann/.local/share/quorvel"},
        {"relative/dir", "/home/ann", "/home/ann/.local/share/quorvel"},
    };
    for (const Case& c : cases) {
        ScopedEnv xdg("XDG_DATA_HOME", c.Xdg);
        ScopedEnv home("HOME", c.Home);
        EXPECT_EQ(DefaultDataFolder().string(), c.Expected) << c.Xdg.value_or("(unset)");
    }
}

TEST(DefaultDataFolder, WithoutHomeUsesTheUserDatabase)
{
    ScopedEnv xdg("XDG_DATA_HOME", std::nullopt);
    ScopedEnv home("HOME", std::nullopt);
    std::filesystem::path folder = DefaultDataFolder();
    // Every account on a normal system has an absolute home entry.
    ASSERT_FALSE(folder.empty());
    // The home folder depends on the machine, so only the shape of the path and its last two parts
    // are checked.
    EXPECT_TRUE(folder.is_absolute());
    EXPECT_EQ(folder.filename(), "quorvel");
    EXPECT_EQ(folder.parent_path().filename(), "share");
}

} // namespace
} // namespace Engine::Prefs
