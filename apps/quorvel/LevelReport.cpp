/*
 * Gathers the facts about the current level from the LevelStatus service, the saved progress, the
 * ECS world and the spawner's cleanup system, and writes them as one JSON object. ReadLevel yields
 * nothing when the service is absent, and LevelJson accepts that result as it is, so the two can
 * be chained without a check between them.
 */
#include "apps/quorvel/LevelReport.h"

#include <nlohmann/json.hpp>

#include "src/game/levels/LevelComponents.h"
#include "src/level_spawner/LevelSpawnerComponents.h"
#include "src/level_spawner/LevelSpawnerProvider.h"
#include "src/level_spawner/SpawnedLevelCleanupSystem.h"
#include "src/player_level/ProgressionInfo.h"

namespace Quorvel::App {

namespace LS = Modules::LevelSpawner;

std::optional<LevelReport> ReadLevel(const Engine::Scene::Runtime& runtime, Engine::Ecs::World& world) {
    const auto* status = runtime.Services().Get<Modules::Quorvel::Levels::LevelStatus>();
    if (status == nullptr) return std::nullopt;
    LevelReport report;
    // CurrentLevel is static: one value for the whole process, not tied to the runtime or world
    // passed in.
    report.Saved = Modules::PlayerLevel::ProgressionInfo::CurrentLevel;
    report.Number = report.Saved + 1;
    report.Complete = status->Complete;
    report.Spawns = status->LevelsSpawned;
    report.Completions = status->LevelsCompleted;
    report.SpawnedAt = status->SpawnedAt;
    report.CompletedAt = status->CompletedAt;
    // Completions are stored zero-based too, so one stored with number 2 is listed as 3, in line
    // with Number above.
    for (const auto& completion : status->Completions)
        report.History.emplace_back(completion.Number + 1, completion.Seconds);
    // These counts are taken at the moment of the call, while the cleanup figures further down are
    // running totals.
    report.LevelEntities = world.GetFilter<Engine::Ecs::Inc<LS::LevelEntityTag>>().Count();
    report.StaleEntities = world.GetFilter<Engine::Ecs::Inc<LS::CleanEntityTag>>().Count();
    report.AssetRequests = world.GetFilter<Engine::Ecs::Inc<LS::AddressableLevelAsset>>().Count();
    report.SceneObjects = static_cast<std::int64_t>(runtime.ObjectCount());
    // Without a provider or its cleanup system the three totals stay 0 and the rest of the report
    // still stands.
    if (const auto* provider = runtime.FindObjectOfType<LS::LevelSpawnerProvider>())
        if (const LS::SpawnedLevelCleanupSystem* cleanup = provider->Cleanup()) {
            report.Cleanups = cleanup->Totals().Cleanups;
            report.EntitiesRemoved = cleanup->Totals().EntitiesRemoved;
            report.HandlesReleased = cleanup->Totals().HandlesReleased;
        }
    return report;
}

std::string LevelJson(const std::optional<LevelReport>& report) {
    // A JSON literal and not an empty string, because ReportJson parses this text and an empty one
    // would throw.
    if (!report) return "null";
    const LevelReport& r = *report;
    nlohmann::ordered_json json = {{"number", r.Number},
                                   {"saved", r.Saved},
                                   {"complete", r.Complete},
                                   {"spawns", r.Spawns},
                                   {"completions", r.Completions},
                                   {"spawnedAt", r.SpawnedAt},
                                   {"completedAt", r.CompletedAt},
                                   {"levelEntities", r.LevelEntities},
                                   {"staleEntities", r.StaleEntities},
                                   {"assetRequests", r.AssetRequests},
                                   {"sceneObjects", r.SceneObjects},
                                   {"cleanups", r.Cleanups},
                                   {"entitiesRemoved", r.EntitiesRemoved},
                                   {"handlesReleased", r.HandlesReleased}};
    // An explicit array, so that a run without completions gives [] and not null.
    nlohmann::ordered_json history = nlohmann::ordered_json::array();
    for (const auto& [number, seconds] : r.History)
        history.push_back({{"number", number}, {"seconds", seconds}});
    json["history"] = std::move(history);
    return json.dump();
}

} // namespace Quorvel::App
