/*
 * Checks a folder of JSON documents without starting the game and reports the result as printed
 * lines and an exit code. RunAssetCheck lists and sorts the files, registers the caller's types,
 * then runs each file through one DocumentStore. A last pass, StartProblems, looks at the
 * manifest's build list. Both passes print through the same set of lines, which also decides the
 * exit code.
 */
#include "engine/scene/AssetCheck.h"

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <set>
#include <vector>

#include "engine/scene/BuildList.h"
#include "engine/scene/DocumentStore.h"
#include "engine/scene/Runtime.h"

namespace Engine::Scene {

namespace {

// What keeps a game from starting out of this folder: the manifest read at start, whose build list
// must name the start scene (index 0).
DocumentProblems StartProblems(DocumentStore& store) {
    auto list = BuildList::Load(store, "manifest.json", true);
    if (!list) {
        DocumentProblems problems = list.TakeProblems();
        // A missing manifest replaces the loader's problems with one clearer message; if the file
        // exists, the loader's own list stands.
        std::error_code error;
        if (!std::filesystem::is_regular_file(store.Root() / "manifest.json", error)) {
            problems = {{store.DisplayPath("manifest.json"), "",
                         "missing; the game starts from the manifest's build list (is it misnamed?)"}};
        }
        return problems;
    }
    const std::string file = store.DisplayPath("manifest.json");
    const std::size_t scenes = list.Value().Scenes().size();
    if (scenes == 0) {
        return {{file, "/buildList", "is empty; expected the start scene (index 0)"}};
    }
    return {};
}

} // namespace

int RunAssetCheck(const std::string& dir, std::ostream& out, const DocumentTypeRegistrar& registerTypes) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (!fs::is_directory(dir, error)) {
        out << dir << ": /: not a folder\n";
        return 1;
    }
    std::vector<std::string> files;
    for (auto it = fs::recursive_directory_iterator(dir, fs::directory_options::skip_permission_denied, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        // Kept apart from the loop's error, so one file whose status cannot be read is passed over
        // without ending the listing.
        std::error_code fileError;
        if (it->path().extension() == ".json" && it->is_regular_file(fileError)) {
            files.push_back(it->path().lexically_relative(dir).generic_string());
        }
    }
    if (error) {
        out << dir << ": /: cannot list the folder: " << error.message() << "\n";
        return 1;
    }
    // Directory iteration has no specified order; sorting makes the output the same from run to
    // run.
    std::sort(files.begin(), files.end());

    Runtime runtime;
    DocumentStore store(runtime, dir);
    // Types must be registered before the first Check, or documents using them would be judged
    // without them. An empty function is skipped, which is what the shorter overload relies on.
    if (registerTypes) {
        registerTypes(runtime.Types(), store.ConfigTypes());
    }
    // Holds each line already written, so a manifest problem found by both passes with the same
    // text appears once.
    std::set<std::string> printed;
    const auto print = [&](const DocumentProblem& problem) {
        std::string line = problem.ToString();
        if (printed.insert(line).second) {
            out << line << "\n";
        }
    };
    for (const std::string& file : files) {
        // No document may stop the check: whatever escapes the loader is reported on its file.
        try {
            for (const DocumentProblem& problem : store.Check(file)) {
                print(problem);
            }
        } catch (const std::exception& escaped) {
            print({store.DisplayPath(file), "", std::string("cannot be checked: ") + escaped.what()});
        }
    }
    // The folder as the game starts from it: the manifest's build list as Game::Start reads it.
    try {
        for (const DocumentProblem& problem : StartProblems(store)) {
            print(problem);
        }
    } catch (const std::exception& escaped) {
        print({store.DisplayPath("manifest.json"), "", std::string("cannot be checked: ") + escaped.what()});
    }
    out.flush();
    // Every reported problem goes through the set, so an empty set means nothing was found.
    return printed.empty() ? 0 : 1;
}

int RunAssetCheck(const std::string& dir, std::ostream& out) {
    return RunAssetCheck(dir, out, {});
}

} // namespace Engine::Scene
