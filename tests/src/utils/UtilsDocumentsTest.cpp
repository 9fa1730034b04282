// Utility config assets in documents: their fields load, and the text forms are converted after the
// load, a bad text reported with file, field, piece and position.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/scene/DocumentStore.h"
#include "engine/scene/Runtime.h"
#include "src/utils/MappingRange.h"
#include "src/utils/UpgradableValue.h"
#include "src/utils/UpgradableVector.h"
#include "src/utils/UtilsTypes.h"

using namespace Modules::Utils;

namespace {

// Gives each test its own temporary folder, with a runtime and a document store on top of it.
// Tests write their JSON files first and then load them through Store().
class AssetFolder : public ::testing::Test {
protected:
    AssetFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quorvel-utils-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so the string has to be writable and is read
        // back afterwards as the folder's path. ADD_FAILURE is used because the fatal assertions
        // contain a return and do not compile in a constructor.
        if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
        _folder = pattern;
    }
    ~AssetFolder() override {
        std::error_code ec;
        // The overload with an error code does not throw on a failed removal, which would end the
        // program from inside a destructor.
        std::filesystem::remove_all(_folder, ec);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // load reads it.
    void Write(const std::string& name, const std::string& text) { std::ofstream(_folder / name) << text; }
    Engine::Scene::DocumentStore& Store() {
        // Made at the first use, and the types are registered along with it, so no load through
        // Store() can come before the registration.
        if (!_store) {
            _store = std::make_unique<Engine::Scene::DocumentStore>(_runtime, _folder);
            RegisterUtilsTypes(_store->ConfigTypes());
        }
        return *_store;
    }

    std::filesystem::path _folder;
    Engine::Scene::Runtime _runtime;
    // Declared last and so destroyed first, before the runtime and the path it was built from.
    std::unique_ptr<Engine::Scene::DocumentStore> _store;
};

TEST_F(AssetFolder, TextFormsReplaceTheTableAfterTheLoad) {
    // The text must win over the one-entry "_values" list.
    Write("value.json", R"({"type": "UpgradableValue", "_values": [1], "_valueIncreaseRate": 2,
                            "_valuesRange": "10 15 2,5e1"})");
    Write("vector.json", R"({"type": "UpgradableVector", "_YValuesRange": "1 2 3", "_ZValuesRange": "5"})");
    Write("table.json", R"({"type": "UpgradableValue", "_values": [3, 4]})");

    auto value = LoadWithTextForms<UpgradableValue>(Store(), "value.json");
    ASSERT_TRUE(value.Ok()) << Engine::Scene::ProblemText(value.Problems());
    EXPECT_EQ(value.Value()->Values(), (std::vector<float>{10, 15, 25}));
    // Level 4 is two past the last index 2: 25 * 2^2 = 100, with the rate taken from the document.
    EXPECT_FLOAT_EQ(value.Value()->Value(4), 100.0f);

    auto vector = LoadWithTextForms<UpgradableVector>(Store(), "vector.json");
    ASSERT_TRUE(vector.Ok()) << Engine::Scene::ProblemText(vector.Problems());
    ASSERT_EQ(vector.Value()->Values().size(), 3u);
    // The third entry pairs y 3 with the single z value 5.
    EXPECT_FLOAT_EQ(vector.Value()->Values()[2].y, 3.0f);
    EXPECT_FLOAT_EQ(vector.Value()->Values()[2].z, 5.0f);

    // No text form: the document's table stays.
    auto table = LoadWithTextForms<UpgradableValue>(Store(), "table.json");
    ASSERT_TRUE(table.Ok());
    EXPECT_EQ(table.Value()->Values(), (std::vector<float>{3, 4}));
}

TEST_F(AssetFolder, BadTextNamesFileFieldPieceAndPosition) {
    // The '.' characters only group digits, so it is the 'x' that makes piece 2 bad.
    Write("bad_value.json", R"({"type": "UpgradableValue", "_valuesRange": "1 0.5.x 3"})");
    Write("bad_vector.json", R"({"type": "UpgradableVector", "_values": [[1, 2, 3]],
                                 "_YValuesRange": "1 2", "_ZValuesRange": "5  6"})");

    auto value = LoadWithTextForms<UpgradableValue>(Store(), "bad_value.json");
    ASSERT_FALSE(value.Ok());
    ASSERT_EQ(value.Problems().size(), 1u);
    const Engine::Scene::DocumentProblem& problem = value.Problems()[0];
    EXPECT_EQ(problem.File, Store().DisplayPath("bad_value.json"));
    // The pointer is the error's field name behind a slash, the JSON pointer to a top-level
    // member.
    EXPECT_EQ(problem.Pointer, "/_valuesRange");
    EXPECT_NE(problem.Message.find("piece 2 \"0.5.x\""), std::string::npos) << problem.Message;

    auto vector = LoadWithTextForms<UpgradableVector>(Store(), "bad_vector.json");
    ASSERT_FALSE(vector.Ok());
    // The y text is good, so the problem must name the z text.
    EXPECT_EQ(vector.Problems()[0].Pointer, "/_ZValuesRange");
    EXPECT_NE(vector.Problems()[0].Message.find("piece 2"), std::string::npos) << vector.Problems()[0].Message;
    // The vector keeps its old table.
    auto kept = Store().Load<UpgradableVector>("bad_vector.json");
    // A plain Load succeeds on the same file, as it does not report the bad text.
    ASSERT_TRUE(kept.Ok());
    ASSERT_EQ(kept.Value()->Values().size(), 1u);
    EXPECT_FLOAT_EQ(kept.Value()->Values()[0].x, 1.0f);
}

TEST_F(AssetFolder, MappingRangeEntriesLoadAsStructs) {
    Write("range.json", R"({"type": "MappingRange", "_entries": [
        {"Id": "low", "Min": 0, "Max": 10, "MinValue": 0, "MaxValue": 1},
        {"Id": "high", "Min": 10, "Max": 20, "MinValue": 1, "MaxValue": 3}]})");
    auto range = Store().Load<MappingRange>("range.json");
    ASSERT_TRUE(range.Ok()) << Engine::Scene::ProblemText(range.Problems());
    // 15 lies halfway through [10, 20], so it maps halfway through [1, 3].
    EXPECT_FLOAT_EQ(range.Value()->GetRangedValue(15.0f), 2.0f);
    EXPECT_EQ(range.Value()->GetEntries()[1].Id, "high");
}

} // namespace
