// Broken documents: each kind of mistake gives one precise line (file, JSON pointer, expected vs
// found), the document does not load, and nothing of it is left behind.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/core/Log.h"
#include "tests/engine/scene/DocumentTestSupport.h"

using namespace DocTest;

namespace {

// One row of the table: the files to write, the one to check and what must be reported. Paths are
// relative to the asset folder, in Expected too.
struct BrokenCase {
    const char* Name;
    std::map<std::string, std::string> Files; // path -> text; the first one is checked
    // Names the document that is checked and loaded. Files is a map and sorts by path, so the
    // order in which a row lists its files is not kept.
    const char* Checked;
    const char* Expected; // the first problem, in full (a trailing '*' matches any rest)
    std::size_t Count;    // how many problems in all
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of BrokenCase.
// Without it a failing row would be printed as raw bytes.
void PrintTo(const BrokenCase& c, std::ostream* out) {
    *out << c.Name;
}

// A scene with four objects whose last one carries `component`.
std::string FourObjects(const std::string& component) {
    return R"({"type": "Scene", "objects": [
        {"name": "a"}, {"name": "b"}, {"name": "c"},
        {"name": "d", "components": [)" +
           component + R"(]}]})";
}

// Must stay above Cases, which copies it during static initialisation; within a file that runs
// from top to bottom.
const std::string Prefab = R"({"type": "Prefab", "objects": [{"id": "root", "name": "P"}]})";

const BrokenCase Cases[] = {
    {"JsonSyntax",
     {{"levels/a.json", "{\"type\": \"Scene\",\n  \"objects\": [\n    {\"name\": tru}\n  ]\n}"}},
     "levels/a.json",
     "levels/a.json: /: JSON syntax error at line 3, column 17: *",
     1},
    {"DuplicateKey",
     {{"levels/a.json", R"({"type": "Scene", "objects": [{"name": "a", "name": "b"}]})"}},
     "levels/a.json",
     "levels/a.json: /objects/0/name: the key \"name\" is written twice in this object",
     1},
    {"WrongKind",
     {{"levels/a.json", FourObjects(R"({"type": "Probe", "Speed": "fast"})")}},
     "levels/a.json",
     "levels/a.json: /objects/3/components/0/Speed: expected float, found string \"fast\"",
     1},
    {"UnknownComponentType",
     {{"levels/a.json", FourObjects(R"({"type": "Prbe"})")}},
     "levels/a.json",
     "levels/a.json: /objects/3/components/0/type: unknown component type \"Prbe\" (did you mean \"Probe\"?)",
     1},
    {"UnknownField",
     {{"levels/a.json", FourObjects(R"({"type": "Probe", "Sped": 2})")}},
     "levels/a.json",
     "levels/a.json: /objects/3/components/0/Sped: unknown field \"Sped\" of Probe (did you mean \"Speed\"?)",
     1},
    {"MissingField",
     {{"levels/a.json", FourObjects(R"({"Speed": 2})")}},
     "levels/a.json",
     "levels/a.json: /objects/3/components/0: missing field \"type\" (the component's registered name)",
     1},
    {"MissingObjects",
     {{"levels/a.json", R"({"type": "Scene"})"}},
     "levels/a.json",
     "levels/a.json: /: missing field \"objects\" (an array of objects)",
     1},
    {"ReferenceToNowhere",
     {{"levels/a.json", FourObjects(R"({"type": "Probe", "Target": "ghost"})")}},
     "levels/a.json",
     "levels/a.json: /objects/3/components/0/Target: no object or component has the id \"ghost\"",
     1},
    {"ReferenceOfWrongType",
     {{"levels/a.json", R"({"type": "Scene", "objects": [
        {"id": "plain", "name": "plain"},
        {"name": "p", "components": [{"type": "Probe", "Buddy": "plain"}]}]})"}},
     "levels/a.json",
     "levels/a.json: /objects/1/components/0/Buddy: the object \"plain\" has no Marker",
     1},
    {"EnumOutOfRange",
     {{"levels/a.json", FourObjects(R"({"type": "Probe", "Kind": 7})")}},
     "levels/a.json",
     "levels/a.json: /objects/3/components/0/Kind: Mode value 7 is out of range (1 Walk, 4 Swim)",
     1},
    {"EnumUnknownName",
     {{"levels/a.json", FourObjects(R"({"type": "Probe", "Kind": "Fly"})")}},
     "levels/a.json",
     "levels/a.json: /objects/3/components/0/Kind: unknown Mode value \"Fly\"; values: Walk, Swim",
     1},
    {"PrefabCycle",
     {{"prefabs/a.json", R"({"type": "Prefab", "objects": [{"prefab": "prefabs/b.json"}]})"},
      {"prefabs/b.json", R"({"type": "Prefab", "objects": [{"prefab": "prefabs/a.json"}]})"}},
     "prefabs/a.json",
     "prefabs/b.json: /objects/0/prefab: reference cycle: prefabs/a.json -> prefabs/b.json -> prefabs/a.json",
     2},
    {"ParentCycle",
     {{"levels/a.json", R"({"type": "Scene", "objects": [
        {"id": "x", "parent": "y"}, {"id": "y", "parent": "x"}]})"}},
     "levels/a.json",
     "levels/a.json: /objects/1/parent: parent cycle: \"x\" is already below this object",
     1},
    {"MissingDocument",
     {{"levels/a.json", FourObjects(R"({"type": "Probe", "Prefab": "prefabs/none.json"})")}},
     "levels/a.json",
     "levels/a.json: /objects/3/components/0/Prefab: no document at prefabs/none.json",
     1},
    {"PathLeavesFolder",
     {{"levels/a.json", FourObjects(R"({"type": "Probe", "Config": "../secret.json"})")}},
     "levels/a.json",
     "levels/a.json: /objects/3/components/0/Config: \"../secret.json\" leaves the asset folder (\"..\")",
     1},
    {"AbsolutePath",
     {{"levels/a.json", R"({"type": "Scene", "objects": [{"prefab": "/etc/passwd"}]})"}},
     "levels/a.json",
     "levels/a.json: /objects/0/prefab: \"/etc/passwd\" is an absolute path; paths are relative to the asset folder",
     1},
    {"WrongDocumentKind",
     {{"levels/a.json", FourObjects(R"({"type": "Probe", "Config": "prefabs/p.json"})")}, {"prefabs/p.json", Prefab}},
     "levels/a.json",
     "levels/a.json: /objects/3/components/0/Config: expected a TestConfig document, found prefabs/p.json (a prefab)",
     1},
    {"UnknownDocumentType",
     {{"configs/game.json", R"({"type": "TestConfg", "Level": 2})"}},
     "configs/game.json",
     "configs/game.json: /type: unknown document type \"TestConfg\" (did you mean \"TestConfig\"?) (expected Scene, "
     "Prefab, Manifest or a registered config type)",
     1},
    {"ConfigWrongKind",
     {{"configs/game.json", R"({"type": "TestConfig", "Level": 2.5})"}},
     "configs/game.json",
     "configs/game.json: /Level: expected int, found number 2.5",
     1},
    {"ConfigListElement",
     {{"configs/game.json", R"({"type": "TestConfig", "Names": ["a", 3]})"}},
     "configs/game.json",
     "configs/game.json: /Names/1: expected string, found number 3",
     1},
    {"LayerOutOfRange",
     {{"levels/a.json", R"({"type": "Scene", "objects": [{"name": "a", "layer": 40}]})"}},
     "levels/a.json",
     "levels/a.json: /objects/0/layer: layer 40 is outside 0..31",
     1},
    {"UnknownObjectKey",
     {{"levels/a.json", R"({"type": "Scene", "objects": [{"name": "a", "positon": [0, 0, 0]}]})"}},
     "levels/a.json",
     "levels/a.json: /objects/0/positon: unknown key \"positon\" of an object (did you mean \"position\"?)",
     1},
    {"PrefabWithTwoRoots",
     {{"prefabs/p.json", R"({"type": "Prefab", "objects": [{"name": "a"}, {"name": "b"}]})"}},
     "prefabs/p.json",
     "prefabs/p.json: /objects: a prefab has exactly one root object (one without a parent), found 2",
     1},
    {"OverrideOfUnknownId",
     {{"levels/a.json", R"({"type": "Scene", "objects": [{"prefab": "prefabs/p.json",
        "overrides": [{"target": "rot", "name": "x"}]}]})"},
      {"prefabs/p.json", Prefab}},
     "levels/a.json",
     "levels/a.json: /objects/0/overrides/0/target: the prefab prefabs/p.json has no id \"rot\" (did you mean "
     "\"root\"?)",
     1},
    {"Vector3OfTwo",
     {{"levels/a.json", R"({"type": "Scene", "objects": [{"name": "a", "position": [1, 2]}]})"}},
     "levels/a.json",
     "levels/a.json: /objects/0/position: expected Vector3 [x, y, z], found array of 2",
     1},
};

// DocumentFixture supplies the folder, the store and the runtime, and WithParamInterface adds
// GetParam. GoogleTest builds a new fixture for each row, so files of one case cannot reach
// another.
class DocumentErrorTest : public DocumentFixture, public ::testing::WithParamInterface<BrokenCase> {};

// A trailing '*' is cut off and the rest compared as a prefix: "abc*" accepts "abcd" but not "ab",
// as a line shorter than the prefix is unequal. A '*' anywhere else is an ordinary character.
// JsonSyntax uses this to leave the parser's own wording open.
bool Matches(const std::string& line, const std::string& expected) {
    if (!expected.empty() && expected.back() == '*') {
        return line.compare(0, expected.size() - 1, expected, 0, expected.size() - 1) == 0;
    }
    return line == expected;
}

} // namespace

TEST_P(DocumentErrorTest, GivesOnePreciseLineAndLoadsNothing) {
    const BrokenCase& c = GetParam();
    // All files have to be on disk before the check, because it follows references from one
    // document to the next.
    for (const auto& [path, text] : c.Files) {
        Write(path, text);
    }
    // Problems name files as the folder joined with the path; compare relative to the folder.
    const std::string prefix = Dir.generic_string() + "/";
    DocumentProblems problems = Store->Check(c.Checked);
    ASSERT_FALSE(problems.empty());
    std::string first = problems.front().ToString();
    // rfind with position 0 tests only the start of the text, so this asks that the line begin
    // with the folder. Only then is it right to cut that many characters off.
    ASSERT_EQ(first.rfind(prefix, 0), 0u) << first;
    first.erase(0, prefix.size());
    EXPECT_TRUE(Matches(first, c.Expected)) << "got:      " << first << "\nexpected: " << c.Expected;
    EXPECT_EQ(problems.size(), c.Count) << ProblemText(problems);

    // Loading it for real fails the same way, adds nothing to the scene and logs nothing by itself.
    Engine::Core::ScopedLogCapture log;
    // The log capture begins after Check, so the final count of errors concerns the loading alone.
    // The scene is created before the objects are counted, so the difference shows only what the
    // load leaves behind.
    Scene scene = Rt.CreateScene("target");
    const std::size_t objectsBefore = Rt.ObjectCount();
    // The folder decides how a row is loaded: documents under levels/ are scenes, the rest go
    // through LoadEntry. A new row has to keep to this, or its document is loaded as the wrong
    // kind.
    const bool isScene = std::string(c.Checked).rfind("levels/", 0) == 0;
    if (isScene) {
        auto loaded = Store->LoadSceneInto(c.Checked, scene);
        EXPECT_FALSE(loaded.Ok());
        EXPECT_EQ(scene.RootCount(), 0u);
    } else {
        auto loaded = Store->LoadEntry(c.Checked, Detail::AssetRefKindOf<GameObject>());
        EXPECT_FALSE(loaded.Ok());
        // A failed document must not stay registered as loaded, or a later load could be handed a
        // broken asset.
        EXPECT_FALSE(Store->IsLoaded(c.Checked));
    }
    EXPECT_LE(Rt.ObjectCount(), objectsBefore + 1); // at most the store's template holder
    EXPECT_EQ(log.Count(Engine::Core::LogLevel::Error), 0u);
}

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// and underscores only.
INSTANTIATE_TEST_SUITE_P(Table, DocumentErrorTest, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<BrokenCase>& param) { return std::string(param.param.Name); });

// A problem points at the innermost wrong value, not at the field around it. In Bands[1].Steps[1]
// the text "two" stands where an int belongs, and Goal[1] is null in an otherwise good vector.
TEST_F(DocumentFixture, ProblemsPointIntoNestedValues) {
    Write("levels/a.json", R"({"type": "Scene", "objects": [{"components": [{"type": "Probe",
        "Bands": [{"Min": 0}, {"Min": 1, "Steps": [1, "two"]}], "Goal": [1, null, 3]}]}]})");
    DocumentProblems problems = Store->Check("levels/a.json");
    // Asserted, not expected, because the lines below index into the list; the same holds for the
    // other tests here.
    ASSERT_EQ(problems.size(), 2u) << ProblemText(problems);
    EXPECT_EQ(problems[0].Pointer, "/objects/0/components/0/Bands/1/Steps/1");
    EXPECT_EQ(problems[0].Message, "expected int, found string \"two\"");
    EXPECT_EQ(problems[1].Pointer, "/objects/0/components/0/Goal/1");
    EXPECT_EQ(problems[1].Message, "expected float, found null");
}

// A mistake must not end the check: after the bad name in object 0, object 1 is still read, and
// both wrong fields of its one component are listed.
TEST_F(DocumentFixture, EveryProblemOfADocumentIsReported) {
    // Three independent mistakes: all three lines, in document order.
    Write("levels/a.json", R"({"type": "Scene", "objects": [
        {"name": 5},
        {"components": [{"type": "Probe", "Count": true, "Label": 1}]}]})");
    DocumentProblems problems = Store->Check("levels/a.json");
    ASSERT_EQ(problems.size(), 3u) << ProblemText(problems);
    EXPECT_EQ(problems[0].Pointer, "/objects/0/name");
    EXPECT_EQ(problems[1].Pointer, "/objects/1/components/0/Count");
    EXPECT_EQ(problems[2].Pointer, "/objects/1/components/0/Label");
}

// Three lines for one mistake in a shared file: the cause once, under bad.json, then one line for
// each place that uses it. The second use only refers back, so a prefab used many times does not
// repeat its whole list.
TEST_F(DocumentFixture, ABrokenPrefabUsedTwiceIsReportedOnce) {
    Write("prefabs/bad.json", R"({"type": "Prefab", "objects": [{"layer": "x"}]})");
    Write("levels/a.json", R"({"type": "Scene", "objects": [
        {"prefab": "prefabs/bad.json"}, {"prefab": "prefabs/bad.json"}]})");
    DocumentProblems problems = Store->Check("levels/a.json");
    ASSERT_EQ(problems.size(), 3u) << ProblemText(problems);
    // This pointer is relative to bad.json, while the two lines after it belong to the level.
    EXPECT_EQ(problems[0].Pointer, "/objects/0/layer");
    // Searched for, not compared, since File also carries the asset folder in front.
    EXPECT_NE(problems[0].File.find("prefabs/bad.json"), std::string::npos);
    EXPECT_EQ(problems[1].Message, "prefabs/bad.json has errors");
    EXPECT_EQ(problems[2].Message, "prefabs/bad.json has errors (listed above)");
}

// Any step that called itself once per bracket would need 200000 nested calls, so surviving the
// check is part of what is tested.
TEST_F(DocumentFixture, DeeplyNestedJsonIsRefusedWithoutExhaustingTheStack) {
    const std::size_t depth = 200000;
    // The first bracket opens the Weights list itself and the second is its element 0, which
    // should be a float but is an array holding the third. The check reports that mismatch and
    // goes no deeper, hence a single problem at Weights/0.
    Write("levels/deep.json", R"({"type": "Scene", "objects": [{"components": [{"type": "Probe", "Weights": )" +
                                  std::string(depth, '[') + std::string(depth, ']') + "}]}]}");
    DocumentProblems problems = Store->Check("levels/deep.json");
    ASSERT_EQ(problems.size(), 1u) << ProblemText(problems);
    EXPECT_EQ(problems[0].Pointer, "/objects/0/components/0/Weights/0");
    EXPECT_EQ(problems[0].Message, "expected float, found array of 1");
}
