// The content checker: every document under a folder, each problem once, exit code 0 or 1.

#include <gtest/gtest.h>

#include <sstream>

#include "engine/scene/AssetCheck.h"
#include "engine/scene/BuildList.h"
#include "tests/engine/scene/DocumentTestSupport.h"

using namespace DocTest;

namespace {

// Gives each test its own temporary folder, filled with documents by the test and deleted with
// everything in it when the test ends, whether it passed or not.
class AssetCheckTest : public ::testing::Test {
protected:
    AssetCheckTest() : Dir(MakeTempFolder("check")) {}
    ~AssetCheckTest() override { std::filesystem::remove_all(Dir); }

    void Write(const std::string& path, const std::string& text) { WriteText(Dir / path, text); }

    // Runs the checker with the test types registered, hands its printed text back through output
    // and returns its exit code.
    int Check(std::string& output) {
        std::ostringstream out;
        const int code = RunAssetCheck(Dir.string(), out, RegisterTestTypes);
        output = out.str();
        return code;
    }

    // Builds a chain of references: the manifest names the scene, the scene uses the prefab, and
    // the prefab's component uses the config. Tests then overwrite single files to break one link.
    // The text file is there to show that other files are left alone.
    void WriteCleanFolder() {
        Write("manifest.json", R"({"type": "Manifest", "buildList": ["scenes/start.json"],
            "addresses": {"rock": "props/rock.json"}})");
        Write("scenes/start.json", R"({"type": "Scene", "objects": [{"prefab": "props/rock.json"}]})");
        Write("props/rock.json", R"({"type": "Prefab", "objects": [{"name": "Rock",
            "components": [{"type": "Probe", "Config": "configs/c.json"}]}]})");
        Write("configs/c.json", R"({"type": "TestConfig", "Level": 1})");
        Write("notes.txt", "not a document");
    }

    std::filesystem::path Dir;
};

} // namespace

TEST_F(AssetCheckTest, ACleanFolderPrintsNothing) {
    WriteCleanFolder();
    std::string output;
    EXPECT_EQ(Check(output), 0);
    EXPECT_EQ(output, "");
}

// The config's own fault is described once, at the config. The prefab using it, and the scene
// using that prefab, each report only that their direct target has errors, so a fault travels up
// the chain without its details being repeated.
TEST_F(AssetCheckTest, EveryProblemIsPrintedOncePerLineInPathOrder) {
    WriteCleanFolder();
    Write("configs/c.json", R"({"type": "TestConfig", "Level": "one"})");     // used by two documents
    Write("scenes/z.json", R"({"type": "Scene", "objects": [{"layer": 99}]})");
    // The second line is "objects": [} and its closing brace is the 13th character, which is the
    // column the message gives.
    Write("levels/bad.json", "{\"type\": \"Scene\",\n\"objects\": [}");
    Write("manifest.json", R"({"type": "Manifest", "buildList": ["scenes/start.json", "scenes/none.json"]})");
    std::string output;
    EXPECT_EQ(Check(output), 1);
    const std::string d = Dir.string() + "/";
    const std::string expected =
        d + "configs/c.json: /Level: expected int, found string \"one\"\n" +
        d + "levels/bad.json: /: JSON syntax error at line 2, column 13: syntax error while parsing value - unexpected '}'; expected '[', '{', or a literal\n" +
        d + "manifest.json: /buildList/1: no document at scenes/none.json\n" +
        d + "props/rock.json: /objects/0/components/0/Config: configs/c.json has errors\n" +
        d + "scenes/start.json: /objects/0/prefab: props/rock.json has errors\n" +
        d + "scenes/z.json: /objects/0/layer: layer 99 is outside 0..31\n";
    // Comparing the whole text pins down the order, the absence of duplicates and the one-line
    // form of each message together.
    EXPECT_EQ(output, expected);
}

// Each manifest section accepts its own kinds of target: the build list takes scenes, addresses
// take prefabs or config assets. The pointer in the second message writes the slash of "../x" as
// ~1, since a bare slash separates the steps of a JSON pointer.
TEST_F(AssetCheckTest, TheManifestsTargetsMustBeOfTheRightKind) {
    WriteCleanFolder();
    Write("manifest.json", R"({"type": "Manifest", "buildList": ["props/rock.json"],
        "scenes": {"../x": "scenes/start.json"}, "addresses": {"start": "scenes/start.json"}})");
    std::string output;
    EXPECT_EQ(Check(output), 1);
    const std::string d = Dir.string() + "/manifest.json: ";
    EXPECT_EQ(output, d + "/buildList/0: expected a Scene document, found props/rock.json (a Prefab)\n" + d +
                          "/scenes/..~1x: the scene name \"../x\" contains \"..\"; names and addresses are catalogue "
                          "keys, not paths\n" +
                          d + "/addresses/start: an address names a prefab or a config asset, found "
                              "scenes/start.json (a Scene)\n");
}

// Passing no registration callback leaves Probe unknown, so a folder that was clean above now
// fails. Only that message is searched for, as other lines may follow from it.
TEST_F(AssetCheckTest, WithoutTheGamesTypesTheirComponentsAreUnknown) {
    WriteCleanFolder();
    std::ostringstream out;
    EXPECT_EQ(RunAssetCheck(Dir.string(), out), 1);
    EXPECT_NE(out.str().find("unknown component type \"Probe\""), std::string::npos) << out.str();
}

// A missing folder must not look like an empty one, which would have no problems to report and
// pass.
TEST_F(AssetCheckTest, AMissingFolderIsAnError) {
    std::ostringstream out;
    EXPECT_EQ(RunAssetCheck((Dir / "nowhere").string(), out, RegisterTestTypes), 1);
    EXPECT_EQ(out.str(), (Dir / "nowhere").string() + ": /: not a folder\n");
}

// Reads the real assets from the source tree, with target checking on, so a scene missing from
// disk fails here too. Order matters because scenes are fetched by index: 0 is start and 1 is
// play. The size is a lower bound, so further scenes can be added after these two.
TEST(ShippedAssets, TheManifestListsTheStartAndPlayScenes) {
    Runtime runtime;
    DocumentStore store(runtime, std::string(QUORVEL_SOURCE_DIR) + "/assets");
    auto list = BuildList::Load(store, "manifest.json", /*checkTargets*/ true);
    ASSERT_TRUE(list.Ok()) << ProblemText(list.Problems());
    ASSERT_GE(list.Value().Scenes().size(), 2u);
    EXPECT_EQ(list.Value().SceneAt(0)->Name, "start");
    EXPECT_EQ(list.Value().SceneAt(1)->Name, "play");
}
