// Documents far larger than any shipped one: the repeated-key check must keep its verdicts and
// its places at any size. (The check is linear: a hash set per object and an append per member; a
// scan per key made 100,000 keys take most of a minute. Its cost is measured in bench/.)

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/scene/Json.h"

namespace {

std::string ObjectOfKeys(int keys, int repeatAt) {
    std::ostringstream text;
    text << "{\"type\": \"Scene\", \"big\": {";
    for (int i = 0; i < keys; ++i)
        text << (i > 0 ? "," : "") << "\"k" << i << "\": " << i;
    if (repeatAt >= 0) text << ",\"k" << repeatAt << "\": -1";
    text << "}}";
    return text.str();
}

std::string RepeatLine(int at) {
    std::ostringstream line;
    line << "big.json: /big/k" << at << ": the key \"k" << at << "\" is written twice in this object";
    return line.str();
}

std::string KeyName(int i) {
    std::ostringstream name;
    name << "k" << i;
    return name.str();
}

TEST(JsonLargeDocument, RepeatedKeysAreFoundAtTheirPlaceInObjectsOfAnySize) {
    const struct {
        int Keys;
        int RepeatAt; // -1: none
    } cases[] = {{1, -1}, {100000, -1}, {100000, 0}, {100000, 99999}, {40000, 20000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.Keys << " keys, repeat at " << c.RepeatAt);
        const auto result = Engine::Scene::ParseJson(ObjectOfKeys(c.Keys, c.RepeatAt), "big.json");
        if (c.RepeatAt < 0) {
            ASSERT_TRUE(result) << result.Problems().front().ToString();
            const auto& big = result.Value()["big"];
            ASSERT_EQ(big.size(), static_cast<std::size_t>(c.Keys));
            // Members keep document order and their values.
            EXPECT_EQ(big.begin().key(), "k0");
            EXPECT_EQ((--big.end()).key(), KeyName(c.Keys - 1));
            EXPECT_EQ(big[KeyName(c.Keys / 2)], c.Keys / 2);
            continue;
        }
        ASSERT_FALSE(result);
        ASSERT_EQ(result.Problems().size(), 1u);
        EXPECT_EQ(result.Problems()[0].ToString(), RepeatLine(c.RepeatAt));
    }
}

// Sibling and nested objects have key sets of their own: the same key in each is no repeat.
TEST(JsonLargeDocument, EachObjectHasItsOwnKeys) {
    const auto result = Engine::Scene::ParseJson(
        R"({"a": {"x": 1, "y": {"x": 2, "z": {"x": 3}}, "w": 4}, "b": [{"x": 1}, {"x": 2, "x": 3}], "x": 0})",
        "nested.json");
    ASSERT_FALSE(result);
    ASSERT_EQ(result.Problems().size(), 1u);
    EXPECT_EQ(result.Problems()[0].ToString(),
              "nested.json: /b/1/x: the key \"x\" is written twice in this object");
    const auto clean =
        Engine::Scene::ParseJson(R"({"a": {"x": 1, "y": {"x": 2}}, "x": [{"x": 1}, {"x": 2}]})", "c.json");
    ASSERT_TRUE(clean);
    EXPECT_EQ(clean.Value()["a"]["y"]["x"], 2);
    EXPECT_EQ(clean.Value()["x"][1]["x"], 2);
}

} // namespace
