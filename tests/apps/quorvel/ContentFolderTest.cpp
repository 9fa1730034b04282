// The content checker and the game agree: whatever `--check-assets` accepts, the game starts from
// and plays without an error; whatever the game refuses (cannot start, or logs an error on the
// way to the play scene), the checker reports, in one line naming the file and the place.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>

#include "apps/quorvel/Game.h"
#include "apps/quorvel/GameLoop.h"
#include "apps/quorvel/GameTypes.h"
#include "apps/quorvel/Presentation.h"
#include "engine/core/Log.h"
#include "engine/scene/AssetCheck.h"
#include "src/game/general/ConfigValidation.h"

using namespace Quorvel::App;
namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string, which Replace then reports as text it did
// not find.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces the one occurrence of `from` in the file; the test stops if the shipped text changed.
void Replace(const fs::path& file, const std::string& from, const std::string& to) {
    std::string text = ReadFile(file);
    const auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << file << " no longer holds " << from;
    text.replace(at, from.size(), to);
    std::ofstream(file) << text;
}

// Both sides' answers on one content folder. CheckerExit is 0 when both checks accept it;
// GameTrouble says why GamePlays is false and is used in failure messages.
struct Verdicts {
    int CheckerExit = 0;
    std::string CheckerOutput;
    bool GamePlays = false;
    std::string GameTrouble;
};

// Runs the two checks and then a headless game on the same folder. The game counts as playing when
// it starts, ends its frames in the "play" scene and logs no error on the way.
Verdicts Judge(const fs::path& assets, const fs::path& data) {
    Verdicts v;
    std::ostringstream out;
    const int documents = Engine::Scene::RunAssetCheck(assets.string(), out, RegisterGameTypes);
    const int rules = Modules::Quorvel::General::RunConfigRuleCheck(assets.string(), out, RegisterGameTypes);
    // Or-ing keeps the exit nonzero if either check failed. Both have run by then, so the second
    // prints its lines even after the first found a problem.
    v.CheckerExit = documents | rules;
    v.CheckerOutput = out.str();

    // Capture begins after the checks, so what they log is not held against the game.
    Engine::Core::ScopedLogCapture log;
    {
        // The enclosing block destroys the game and its presentation before the log is read, so
        // errors logged during shutdown count as well.
        Game game(assets, data, nullptr);
        Engine::Platform::PlatformDesc desc;
        desc.Backend = Engine::Platform::PlatformBackend::Headless;
        desc.TargetFrameRate = 0;
        std::string error;
        auto presentation = Presentation::Create(game, desc, error);
        // Start is tried only once a presentation exists. Returning here skips the log scan, and
        // GamePlays keeps its default of false.
        if (presentation == nullptr || !game.Start(error)) {
            v.GameTrouble = "refused to start: " + error;
            return v;
        }
        Options options;
        options.Frames = 90; // past the start scene's hand-over
        // With the 90 frames above, a fixed step of 0.02 s makes 1.8 s of game time, however fast
        // the machine runs.
        options.FixedDt = 0.02;
        const volatile bool stop = false;
        const RunSummary summary = RunFrames(game, *presentation, options, stop);
        v.GamePlays = summary.ActiveScene == "play";
        if (!v.GamePlays) v.GameTrouble = "ended in scene \"" + summary.ActiveScene + "\"";
    }
    for (const auto& line : log.Lines()) {
        if (line.Level != Engine::Core::LogLevel::Error) continue;
        // A single error line overrules a run that did reach the play scene.
        v.GamePlays = false;
        v.GameTrouble += "error: " + line.Text + "\n";
    }
    return v;
}

} // namespace

// Each case breaks a fresh copy of the shipped content in one way and puts it before both judges.
// An empty Line expects both to accept the folder; otherwise both must refuse it, and the checker
// must print that line.
TEST(ContentFolder, TheCheckerReportsExactlyWhatTheGameRefuses) {
    struct Case {
        const char* Name;
        std::function<void(const fs::path&)> Break;
        // A line the checker must print (empty: the folder is sound); the line must also be the
        // only kind of line, so a valid document is never blamed.
        std::string Line;
    };
    const std::string wallets = "configs/currency_installer.json";
    const Case cases[] = {
        {"shipped content", [](const fs::path&) {}, ""},
        {"UI object after the ECS root",
         [](const fs::path& a) {
             // Takes the UI object out of its place and appends it after the last object, showing
             // that the order of the two does not matter.
             Replace(a / "scenes/play.json", "    {\"id\": \"ui\", \"prefab\": \"screens/ui_root.json\"},\n",
                     "");
             Replace(
                 a / "scenes/play.json",
                 "          {\"Asset\": \"configs/currency_provider.json\"}\n        ]}\n      ]\n    }",
                 "          {\"Asset\": \"configs/currency_provider.json\"}\n        ]}\n      ]\n    },\n"
                 "    {\"id\": \"ui\", \"prefab\": \"screens/ui_root.json\"}");
         },
         ""},
        {"a component type that is a number",
         [](const fs::path& a) {
             // The document is still well-formed JSON with a 7 there, so the complaint has to come
             // from the type check, not the parser.
             Replace(a / "scenes/play.json", "{\"type\": \"UserInputSystems\", \"id\": \"input\"}",
                     "{\"type\": 7, \"id\": \"input\"}");
         },
         "scenes/play.json: /objects/7/components/0/type: expected a component type name, found number 7"},
        {"a misnamed manifest",
         [](const fs::path& a) { fs::rename(a / "manifest.json", a / "Manifest.json"); },
         "manifest.json: /: missing; the game starts from the manifest's build list"},
        {"an empty build list",
         [](const fs::path& a) {
             Replace(a / "manifest.json", "\"scenes/start.json\", \"scenes/play.json\"", "");
         },
         "manifest.json: /buildList: is empty; expected the start scene (index 0)"},
        {"a build list without the play scene",
         [](const fs::path& a) { Replace(a / "manifest.json", ", \"scenes/play.json\"", ""); },
         "manifest.json: /buildList: has only the start scene"},
        {"billions of wallets",
         [&](const fs::path& a) {
             // 2147483647 is the largest 32-bit signed integer, so it still fits an int and it
             // takes the range rule to refuse it.
             Replace(a / wallets, "\"_totalWallets\": 3", "\"_totalWallets\": 2147483647");
         },
         wallets + ": /_totalWallets: is 2147483647, expected 3 to 64"},
        {"no wallets",
         [&](const fs::path& a) { Replace(a / wallets, "\"_totalWallets\": 3", "\"_totalWallets\": 0"); },
         wallets + ": /_totalWallets: is 0, expected 3 to 64"},
        {"a scene placed as a prefab",
         [](const fs::path& a) {
             Replace(a / "scenes/play.json", "\"prefab\": \"level_loading/loading_view.json\"",
                     "\"prefab\": \"scenes/level_01.json\"");
         },
         "scenes/play.json: /objects/2/prefab: expected a prefab document, found scenes/level_01.json (a "
         "Scene"},
    };

    // The process id keeps test processes running at the same time out of each other's folders.
    const fs::path root = fs::temp_directory_path() / ("quorvel-content-" + std::to_string(::getpid()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Clearing the folder drops the previous case's edits along with its data folder, so no
        // case depends on the one before.
        fs::remove_all(root);
        fs::create_directories(root);
        const fs::path assets = root / "assets";
        fs::copy(DefaultAssetsFolder(), assets, fs::copy_options::recursive);
        c.Break(assets);
        // A failed ASSERT inside Replace returns from Replace alone. Without this test the case
        // would be judged on content that was not changed as intended.
        if (::testing::Test::HasFatalFailure()) break;

        const Verdicts v = Judge(assets, root / "data");
        // The agreement itself, checked in every case: exit 0 must go together with a game that
        // plays.
        EXPECT_EQ(v.CheckerExit == 0, v.GamePlays)
            << "checker said:\n"
            << v.CheckerOutput << "game: " << (v.GamePlays ? "plays" : v.GameTrouble);
        if (c.Line.empty()) {
            EXPECT_EQ(v.CheckerOutput, "");
            EXPECT_TRUE(v.GamePlays) << v.GameTrouble;
            continue;
        }
        EXPECT_NE(v.CheckerExit, 0);
        // Printed lines start with the full path, so "manifest.json: /: missing" is looked for as
        // ".../assets/manifest.json: /: missing". It is a substring search, which lets a case give
        // just the beginning of a line.
        const std::string line = (assets / c.Line).string();
        EXPECT_NE(v.CheckerOutput.find(line), std::string::npos) << v.CheckerOutput;
        // One problem, one line: nothing blamed besides the file the case broke.
        const std::string file = (assets / c.Line.substr(0, c.Line.find(':'))).string();
        std::istringstream lines(v.CheckerOutput);
        // rfind from position 0 can match only at the very start, so this tests that each printed
        // line begins with the file's path.
        for (std::string printed; std::getline(lines, printed);)
            EXPECT_EQ(printed.rfind(file + ":", 0), 0u) << printed;
    }
    // Leaving the loop by break also ends up here, so the temporary folder is removed then too.
    fs::remove_all(root);
}
