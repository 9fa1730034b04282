// The browser store against a stand-in for the page's localStorage: node has none, so each test
// installs one that behaves like the browser's (string items, key(i)/length, a quota that throws).
#include <gtest/gtest.h>

#include <emscripten/emscripten.h>

#include <string>

#include "engine/prefs/LocalStoragePrefs.h"

namespace Engine::Prefs {
namespace {

// JavaScript below: clang-format would split its === and !== operators.
// clang-format off
// A Storage-like object over a Map; `quota` items at most (setItem of a new item beyond it throws).
EM_JS(void, install_storage, (int quota), {
    if (!("quorvelOriginalStorage" in globalThis)) globalThis.quorvelOriginalStorage = globalThis.localStorage;
    var items = new Map();
    globalThis.localStorage = {get length(){return items.size; },
        key : function(i) {
    return i < items.size ? Array.from(items.keys())[i] : null; },
        getItem : function(k) {
    return items.has(k) ? items.get(k) : null; },
        setItem : function(k, v) {
    if (!items.has(k) && items.size >= quota) throw new Error("QuotaExceededError");
    items.set(k, String(v));
        },
        removeItem : function(k) {
    items.delete(k); },
};
});
EM_JS(void, remove_storage, (), { delete globalThis.localStorage; });
// Puts back the storage the process started with.
EM_JS(void, restore_storage, (), { globalThis.localStorage = globalThis.quorvelOriginalStorage; });
EM_JS(void, set_item, (const char* k, const char* v),
      { globalThis.localStorage.setItem(UTF8ToString(k), UTF8ToString(v)); });
EM_JS(void, set_quota_full, (), {
    var storage = globalThis.localStorage;
    var setItem = storage.setItem;
    storage.setItem = function(k, v) {
        if (storage.getItem(k) === null) throw new Error("QuotaExceededError");
        setItem(k, v);
    };
});
// The item's value, or "<none>".
EM_JS(int, get_item_into, (const char* k, char* out, int size), {
    var v = globalThis.localStorage.getItem(UTF8ToString(k));
    stringToUTF8(v === null ? "<none>" : v, out, size);
    return 0;
});
EM_JS(int, item_count, (), { return globalThis.localStorage.length; });
// clang-format on

std::string Item(const std::string& name) {
    char buffer[64];
    get_item_into(name.c_str(), buffer, sizeof buffer);
    return buffer;
}

class LocalStoragePrefsTest : public ::testing::Test {
protected:
    void SetUp() override { install_storage(1000); }
    void TearDown() override { restore_storage(); }
};

TEST_F(LocalStoragePrefsTest, OneItemPerKeyDurableOnceFlushReturns) {
    {
        LocalStoragePrefs prefs("quorvel");
        ASSERT_TRUE(prefs.IsPersistent());
        prefs.SetInt("vibro_enabled", 0);
        prefs.SetInt("money", -2147483647 - 1);
        EXPECT_EQ(Item("quorvel/money"), "<none>") << "nothing written before Flush";
        ASSERT_TRUE(prefs.Flush());
        EXPECT_EQ(Item("quorvel/vibro_enabled"), "0");
        EXPECT_EQ(Item("quorvel/money"), "-2147483648");
        prefs.SetInt("late", 5); // the destructor commits it
    }
    LocalStoragePrefs again("quorvel");
    EXPECT_EQ(again.GetInt("vibro_enabled", 1), 0);
    EXPECT_EQ(again.GetInt("money"), -2147483647 - 1);
    EXPECT_EQ(again.GetInt("late"), 5);
    EXPECT_FALSE(again.HasKey("absent"));
    EXPECT_EQ(again.GetInt("absent", 42), 42);
}

TEST_F(LocalStoragePrefsTest, DeletesReachTheStorageAndOtherFoldersAreLeftAlone) {
    set_item("other/a", "1");
    set_item("unrelated", "x");
    LocalStoragePrefs prefs("quorvel");
    prefs.SetInt("a", 1);
    prefs.SetInt("b", 2);
    ASSERT_TRUE(prefs.Flush());
    prefs.DeleteKey("a");
    EXPECT_FALSE(prefs.HasKey("a"));
    ASSERT_TRUE(prefs.Flush());
    EXPECT_EQ(Item("quorvel/a"), "<none>");
    EXPECT_EQ(Item("quorvel/b"), "2");

    prefs.DeleteAll();
    prefs.SetInt("c", 3); // after DeleteAll: survives it
    ASSERT_TRUE(prefs.Flush());
    EXPECT_EQ(Item("quorvel/b"), "<none>");
    EXPECT_EQ(Item("quorvel/c"), "3");
    EXPECT_EQ(Item("other/a"), "1");
    EXPECT_EQ(Item("unrelated"), "x");
    EXPECT_EQ(LocalStoragePrefs("other").GetInt("a"), 1);
}

TEST_F(LocalStoragePrefsTest, ItemsThatAreNotWholeNumbersAreIgnoredAndKept) {
    const struct {
        const char* Text;
        bool Read;
        int Value;
    } cases[] = {
        {"12", true, 12},         {"-7", true, -7},  {"2147483647", true, 2147483647},
        {"2147483648", false, 0}, {"1.5", false, 0}, {" 3", false, 0},
        {"3 ", false, 0},         {"", false, 0},    {"true", false, 0},
        {"+4", false, 0},
    };
    for (const auto& c : cases) {
        set_item("quorvel/k", c.Text);
        LocalStoragePrefs prefs("quorvel");
        EXPECT_EQ(prefs.HasKey("k"), c.Read) << '"' << c.Text << '"';
        if (c.Read) EXPECT_EQ(prefs.GetInt("k"), c.Value) << '"' << c.Text << '"';
        EXPECT_EQ(Item("quorvel/k"), c.Text) << "left as it was";
    }
}

TEST_F(LocalStoragePrefsTest, ARefusedFlushPutsBackWhatItWroteAndKeepsTheChangesPending) {
    LocalStoragePrefs prefs("quorvel");
    prefs.SetInt("a", 1);
    ASSERT_TRUE(prefs.Flush());
    set_quota_full(); // existing items may change, new ones are refused
    prefs.SetInt("a", 2);
    prefs.SetInt("z", 26); // refused: a new item
    EXPECT_FALSE(prefs.Flush());
    EXPECT_EQ(Item("quorvel/a"), "1") << "all or nothing";
    EXPECT_EQ(Item("quorvel/z"), "<none>");
    EXPECT_EQ(prefs.GetInt("a"), 2) << "reads see the change";
    install_storage(1000); // room again (an empty storage: the pending changes are all there is)
    EXPECT_TRUE(prefs.Flush());
    EXPECT_EQ(Item("quorvel/a"), "2");
    EXPECT_EQ(Item("quorvel/z"), "26");
}

TEST_F(LocalStoragePrefsTest, WithoutStorageValuesLiveInMemoryAndFlushFails) {
    remove_storage();
    LocalStoragePrefs prefs("quorvel");
    EXPECT_FALSE(prefs.IsPersistent());
    prefs.SetInt("a", 3);
    EXPECT_EQ(prefs.GetInt("a"), 3);
    EXPECT_FALSE(prefs.Flush());
    install_storage(1000);
    LocalStoragePrefs memoryOnly{std::filesystem::path()};
    memoryOnly.SetInt("a", 1);
    EXPECT_FALSE(memoryOnly.Flush());
    EXPECT_EQ(item_count(), 0);
}

} // namespace
} // namespace Engine::Prefs
