/*
 * Turns a run into JSON text and back, and condenses a runtime's state into one number by which
 * two runs can be compared. RecordingJson writes the document that ParseRecording reads, so a key
 * or format changed in one must change in the other. LoadRecording only adds the file read in
 * front of ParseRecording. Bad input comes back as text in the result's Error, while ScratchFolder
 * throws when its folder cannot be made.
 */
#include "apps/quorvel/Replay.h"

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/StateHash.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "src/root_ecs/EcsStartup.h"

namespace Quorvel::App {

using Json = nlohmann::ordered_json;

// Keys come out in the order they are assigned here, since Json is the ordered variant. Doubles
// are dumped with enough digits to read back as the same value, which replayed frame times depend
// on.
std::string RecordingJson(const Recording& header, const Engine::Platform::InputRecorder& input) {
    Json document;
    document["recording"] = Recording::Version;
    document["seed"] = header.Seed;
    document["fixedDt"] = header.FixedDt ? Json(*header.FixedDt) : Json(nullptr);
    document["frameTimes"] = header.FrameTimes;
    document["frames"] = header.Frames;
    document["screen"] = Engine::Platform::ToString(header.Screen);
    // EventsJson returns text; parsing it nests the events as JSON values instead of one quoted
    // string.
    document["events"] = Json::parse(input.EventsJson());
    return document.dump() + "\n";
}

// Checks run field by field and the first failure ends the parse. Value is filled only at the very
// end, so a caller never sees a half-read recording.
RecordingResult ParseRecording(std::string_view jsonText, std::string_view fileName) {
    RecordingResult result;
    // Moves the shared result out, so a caller must return what this gives at once and not touch
    // `result` again.
    const auto fail = [&](const std::string& path, const std::string& what) {
        result.Error = std::string(fileName) + ": " + path + ": " + what;
        return std::move(result);
    };
    Json document;
    // Only the parse needs the try: every later get follows a type check.
    try {
        document = Json::parse(jsonText.begin(), jsonText.end());
    } catch (const Json::exception& error) {
        result.Error = Engine::Platform::InputScript::DescribeJsonFailure(error, jsonText, fileName);
        return result;
    }
    if (!document.is_object()) return fail("/", "expected a recording object");
    const auto version = document.find("recording");
    if (version == document.end() || !version->is_number_integer() ||
        version->get<int>() != Recording::Version)
        return fail("/recording", "expected recording version " + std::to_string(Recording::Version));
    Recording recording;
    const auto seed = document.find("seed");
    // Compared as 64 bits before narrowing: 4294967296 is refused here, where a plain cast would
    // wrap it to 0. A negative number is stored as signed and fails the unsigned test.
    if (seed == document.end() || !seed->is_number_unsigned() || seed->get<std::uint64_t>() > UINT32_MAX)
        return fail("/seed", "expected a whole number from 0 to 4294967295");
    recording.Seed = seed->get<std::uint32_t>();
    const auto fixed = document.find("fixedDt");
    // A missing field and null mean the same: no fixed time, so the list must cover every frame.
    if (fixed != document.end() && !fixed->is_null()) {
        // Zero is refused here, though a single entry of frameTimes may be 0.
        if (!fixed->is_number() || !(fixed->get<double>() > 0.0) || fixed->get<double>() > 1.0)
            return fail("/fixedDt", "expected a frame time in seconds, above 0 and at most 1, or null");
        recording.FixedDt = fixed->get<double>();
    }
    const auto frames = document.find("frames");
    if (frames == document.end() || !frames->is_number_integer() || frames->get<std::int64_t>() < 0)
        return fail("/frames", "expected a whole number of frames (0 or more)");
    recording.Frames = frames->get<std::int64_t>();
    if (const auto times = document.find("frameTimes"); times != document.end()) {
        if (!times->is_array()) return fail("/frameTimes", "expected a list of frame times");
        for (std::size_t i = 0; i < times->size(); ++i) {
            const Json& dt = (*times)[i];
            if (!dt.is_number() || dt.get<double>() < 0.0 || dt.get<double>() > 1.0)
                return fail("/frameTimes/" + std::to_string(i), "expected a frame time in seconds (0 to 1)");
            recording.FrameTimes.push_back(dt.get<double>());
        }
    }
    // With a fixedDt the list may have any length; without one, 3 frames and 2 times is an error.
    if (!recording.FixedDt && static_cast<std::int64_t>(recording.FrameTimes.size()) != recording.Frames)
        return fail("/frameTimes", "expected one frame time per frame (" + std::to_string(recording.Frames) +
                                       ") without a fixedDt");
    const auto screen = document.find("screen");
    // A missing, non-string or unreadable size all become nullopt and share one message.
    const auto size = screen != document.end() && screen->is_string()
                          ? Engine::Platform::ParseScreenSize(screen->get<std::string>())
                          : std::nullopt;
    if (!size) return fail("/screen", "expected a size in pixels such as \"1280x720\"");
    recording.Screen = *size;
    const auto events = document.find("events");
    if (events == document.end()) return fail("/", "missing field \"events\"");
    // The script parser takes a whole document, so the list is wrapped under its own "events" key
    // again.
    auto script = Engine::Platform::InputScript::Parse(Json{{"events", *events}}.dump(), fileName);
    if (!script.Script) {
        result.Error = script.Error;
        return result;
    }
    recording.Events = std::move(*script.Script);
    result.Value = std::move(recording);
    return result;
}

RecordingResult LoadRecording(const std::filesystem::path& path) {
    std::string text;
    RecordingResult result;
    if (!Engine::Platform::InputScript::ReadFile(path, text, result.Error, "recording")) return result;
    return ParseRecording(text, path.string());
}

ScratchFolder::ScratchFolder(std::string_view prefix) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    // mkdtemp replaces the six X's inside `pattern` itself, so afterwards it holds the real path.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::filesystem::filesystem_error("cannot make a scratch folder", pattern,
                                                std::error_code(errno, std::generic_category()));
    _path = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    // The error_code overload reports a failed removal without throwing, which in a destructor
    // would end the program.
    std::filesystem::remove_all(_path, ignored);
}

std::uint64_t StateHash(Engine::Scene::Runtime& runtime) {
    Engine::Core::StateHasher hasher;
    // Without a root or a world the hash covers the scene objects alone.
    if (auto* root = runtime.FindObjectOfType<Modules::RootEcs::EcsStartup>(true))
        if (auto* world = root->GetWorld()) world->HashState(hasher);
    // Rectangles lay out when asked (a pointer query, a draw): bring every one up to date first,
    // so that who happened to ask during the run leaves no mark.
    runtime.ForEachObject([](Engine::Scene::GameObject& object) {
        if (const auto* rect = object.GetComponent<Engine::Ui::RectTransform>()) (void)rect->WorldCorners();
    });
    runtime.ForEachObject([&hasher](Engine::Scene::GameObject& object) {
        const Engine::Scene::Transform& t = object.GetTransform();
        hasher.Add(object.InstanceId());
        hasher.Text(object.Name());
        hasher.Add(object.ActiveSelf() ? 1 : 0);
        hasher.Add(static_cast<std::uint64_t>(object.Layer()));
        // The parent's id goes in beside the local pose, so reparenting changes what is hashed
        // even when the local numbers stay equal. A root object adds 0.
        hasher.Add(t.Parent() != nullptr ? t.Parent()->GetGameObject().InstanceId() : 0);
        const auto p = t.LocalPosition();
        const auto r = t.LocalRotation();
        const auto s = t.LocalScale();
        for (const float v : {p.x, p.y, p.z, r.x, r.y, r.z, r.w, s.x, s.y, s.z})
            hasher.Float(v);
    });
    return hasher.Value();
}

} // namespace Quorvel::App
