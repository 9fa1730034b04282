#include "engine/scene/AssetCheck.h"

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <set>
#include <vector>

#include "engine/scene/DocumentStore.h"
#include "engine/scene/Runtime.h"

namespace Engine::Scene {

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
        std::error_code fileError;
        if (it->path().extension() == ".json" && it->is_regular_file(fileError)) {
            files.push_back(it->path().lexically_relative(dir).generic_string());
        }
    }
    if (error) {
        out << dir << ": /: cannot list the folder: " << error.message() << "\n";
        return 1;
    }
    std::sort(files.begin(), files.end());

    Runtime runtime;
    DocumentStore store(runtime, dir);
    if (registerTypes) {
        registerTypes(runtime.Types(), store.ConfigTypes());
    }
    std::set<std::string> printed;
    for (const std::string& file : files) {
        for (const DocumentProblem& problem : store.Check(file)) {
            std::string line = problem.ToString();
            if (printed.insert(line).second) {
                out << line << "\n";
            }
        }
    }
    return printed.empty() ? 0 : 1;
}

int RunAssetCheck(const std::string& dir, std::ostream& out) {
    return RunAssetCheck(dir, out, {});
}

} // namespace Engine::Scene
