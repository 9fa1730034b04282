// Mutation run: real documents (the shipped assets and a corpus that uses every feature) with bytes
// and lines flipped, dropped, duplicated or swapped. Every case must load or fail with located
// problems; none may crash (this runs under the sanitizers too). Fixed seed: failures reproduce.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <iostream>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Assets.h"
#include "engine/scene/BuildList.h"
#include "engine/scene/SceneManager.h"
#include "tests/engine/scene/DocumentTestSupport.h"

using namespace DocTest;
namespace fs = std::filesystem;

namespace {

struct Document {
    fs::path Folder;  // the asset folder it belongs to (a copy made for the test)
    std::string Path; // inside that folder
    std::string Text;
};

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every .json under `from`, copied into `folder`.
void Gather(const fs::path& from, const fs::path& folder, std::vector<Document>& out) {
    if (!fs::is_directory(from)) {
        return;
    }
    for (const auto& entry : fs::recursive_directory_iterator(from)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") {
            Document document{folder, entry.path().lexically_relative(from).generic_string(), ReadFile(entry.path())};
            WriteText(folder / document.Path, document.Text);
            out.push_back(std::move(document));
        }
    }
}

std::vector<std::size_t> LineStarts(const std::string& text) {
    std::vector<std::size_t> starts{0};
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && i + 1 < text.size()) {
            starts.push_back(i + 1);
        }
    }
    return starts;
}

std::string Mutate(std::string text, std::mt19937& rng) {
    if (text.empty()) {
        return "{";
    }
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    const std::size_t at = pick(text.size());
    const std::vector<std::size_t> lines = LineStarts(text);
    auto lineText = [&](std::size_t line) {
        const std::size_t end = line + 1 < lines.size() ? lines[line + 1] : text.size();
        return text.substr(lines[line], end - lines[line]);
    };
    static const char* const tokens[] = {"\"", "{", "}", "[", "]", ",", ":", "null", "-1", "1e400", "99999999999",
                                         "\"../x.json\"", "\"/etc/passwd\"", "\"prefabs/car.json\"", "0.5", "true",
                                         "\"\xff\"", "//", "/*"};
    switch (pick(8)) {
    case 0: // flip one bit
        text[at] = static_cast<char>(text[at] ^ (1 << pick(8)));
        break;
    case 1: // drop a byte
        text.erase(at, 1);
        break;
    case 2: // duplicate a byte
        text.insert(at, 1, text[at]);
        break;
    case 3: { // drop a line
        const std::size_t line = pick(lines.size());
        text.erase(lines[line], lineText(line).size());
        break;
    }
    case 4: { // duplicate a line
        const std::size_t line = pick(lines.size());
        text.insert(lines[line], lineText(line));
        break;
    }
    case 5: { // swap two lines
        const std::size_t a = pick(lines.size());
        const std::size_t b = pick(lines.size());
        if (a != b) {
            const std::size_t first = std::min(a, b);
            const std::size_t second = std::max(a, b);
            const std::string x = lineText(first);
            const std::string y = lineText(second);
            text.replace(lines[second], y.size(), x);
            text.replace(lines[first], x.size(), y);
        }
        break;
    }
    case 6: // insert a token
        text.insert(at, tokens[pick(std::size(tokens))]);
        break;
    default: { // replace a digit run or a word by another token
        std::size_t end = at;
        while (end < text.size() && std::isalnum(static_cast<unsigned char>(text[end]))) {
            ++end;
        }
        text.replace(at, end - at, tokens[pick(std::size(tokens))]);
        break;
    }
    }
    return text;
}

// Runs the scenes and addresses of the folder's manifest through the real loaders for a few frames.
void PlayThrough(Runtime& runtime, DocumentStore& store) {
    auto list = BuildList::Load(store);
    if (!list) {
        return;
    }
    SceneManager scenes(store, list.Value());
    Assets assets(store, list.Value());
    scenes.LoadScene(0);
    std::vector<AsyncOperation> loads;
    for (const BuildList::SceneEntry& scene : list.Value().Scenes()) {
        loads.push_back(scenes.LoadSceneAsync(scene.Name, LoadSceneMode::Additive));
    }
    std::vector<AssetHandle<GameObject>> handles;
    for (const auto& [address, path] : list.Value().Addresses()) {
        handles.push_back(assets.LoadAssetAsync<GameObject>(address));
    }
    for (int frame = 0; frame < 6; ++frame) {
        runtime.Tick(1.0 / 60.0);
        for (auto& handle : handles) {
            if (handle.Status() == AsyncOperationStatus::Succeeded) {
                runtime.Instantiate(*handle.Result());
                assets.Release(handle);
            }
        }
    }
    assets.UnloadUnusedAssets();
}

} // namespace

TEST(DocumentMutationTest, MutatedDocumentsNeverCrashTheLoaders) {
    const fs::path dir = MakeTempFolder("mutation");
    std::vector<Document> documents;
    Gather(fs::path(QUORVEL_SOURCE_DIR) / "tests/engine/scene/fuzz/corpus", dir / "corpus", documents);
    const std::size_t corpusSize = documents.size();
    ASSERT_GE(corpusSize, 9u);
    // The game's own documents use types this test does not know: they load only as far as that.
    Gather(fs::path(QUORVEL_SOURCE_DIR) / "assets", dir / "shipped", documents);
    for (std::size_t i = 0; i < corpusSize; ++i) {
        // The corpus is clean: its mutations start from documents that load.
        const Document& document = documents[i];
        Runtime runtime;
        DocumentStore store(runtime, document.Folder);
        RegisterTestTypes(runtime.Types(), store.ConfigTypes());
        EXPECT_EQ(ProblemText(store.Check(document.Path)), "") << document.Path;
    }

    constexpr int Cases = 3000;
    std::mt19937 rng(20261222);
    int loaded = 0;
    int failed = 0;
    Engine::Core::ScopedLogCapture quiet; // the loaders log plenty; keep the test output readable
    for (int i = 0; i < Cases; ++i) {
        const Document& original = documents[std::uniform_int_distribution<std::size_t>(0, documents.size() - 1)(rng)];
        const std::string mutated = Mutate(original.Text, rng);
        WriteText(original.Folder / original.Path, mutated);
        {
            const std::string folder = original.Folder.generic_string() + "/";
            Runtime runtime;
            DocumentStore store(runtime, original.Folder);
            RegisterTestTypes(runtime.Types(), store.ConfigTypes());
            const DocumentProblems problems = store.Check(original.Path);
            for (const DocumentProblem& problem : problems) {
                // Every problem names a document of the folder and a place inside it.
                ASSERT_EQ(problem.File.rfind(folder, 0), 0u) << "case " << i << ": " << problem.ToString();
                ASSERT_TRUE(problem.Pointer.empty() || problem.Pointer[0] == '/') << problem.ToString();
                ASSERT_FALSE(problem.Message.empty()) << "case " << i;
            }
            (problems.empty() ? loaded : failed)++;
            if (i % 10 == 0) {
                PlayThrough(runtime, store);
            }
        }
        quiet.Clear();
        Lines().clear();
        WriteText(original.Folder / original.Path, original.Text);
    }
    fs::remove_all(dir);
    // Both outcomes occur, or the mutations (or the loaders) are not doing their job. The share that
    // still loads falls as the shipped documents grow (a larger document has more to break), so the
    // floor is low: enough to show mutated documents do reach the builders.
    EXPECT_GT(loaded, Cases / 100);
    EXPECT_GT(failed, Cases / 2);
    std::cout << "mutation run: " << loaded << " loaded, " << failed << " failed with problems\n";
}
