/*
 * Turns the scene name list into its text form and back, and leaves level lookup to ShuffledList,
 * which gets the list, the shuffle start and the shuffle that Init prepares.
 */
#include "src/level_spawner/AdditiveSceneModeSpawnConfig.h"

#include "src/level_spawner/ShuffledList.h"

namespace Modules::LevelSpawner {
namespace {

constexpr std::string_view Owner = "AdditiveSceneModeSpawnConfig";
constexpr char Separator = ';';

std::string_view Trimmed(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n\v\f";
    const std::size_t first = text.find_first_not_of(blanks);
    // Blank text must return here, since substr throws when its start is npos. For " L1 " the
    // first kept index is 1 and the last 2, which gives two characters.
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

} // namespace

void AdditiveSceneModeSpawnConfig::Init(Engine::Prefs::IPrefs& prefs) {
    ShuffledList::Init(prefs, SaveKey, Owner, SceneNames, _shuffleStartId, randomIDShuffle);
}

std::string AdditiveSceneModeSpawnConfig::GetWithShuffle(int id) {
    return ShuffledList::Get(Owner, SceneNames, _shuffleStartId, randomIDShuffle, id);
}

std::string AdditiveSceneModeSpawnConfig::ToConfigString() const {
    std::string text;
    for (const std::string& name : SceneNames) {
        text += name;
        text += Separator;
    }
    return text;
}

void AdditiveSceneModeSpawnConfig::ApplyConfigFromString(std::string_view from) {
    std::vector<std::string> names;
    while (true) {
        const std::size_t cut = from.find(Separator);
        const std::string_view name = Trimmed(from.substr(0, cut));
        if (!name.empty()) names.emplace_back(name);
        // The last piece has no separator after it. Stopping here matters because npos + 1 wraps
        // to 0, and the loop would then never advance.
        if (cut == std::string_view::npos) break;
        from.remove_prefix(cut + 1);
    }
    if (!names.empty()) SceneNames = std::move(names);
}

} // namespace Modules::LevelSpawner
