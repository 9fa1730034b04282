#include "src/game/levels/LevelStartSystem.h"

#include <vector>

#include "engine/nav/NavAgent.h"
#include "src/player_level/ProgressionInfo.h"

namespace Modules::Quorvel::Levels {

void LevelStartSystem::Run() {
    if (_spawned->IsEmpty()) return;

    // The previous level's pieces, bots and storages went with it in this frame; the new level's
    // pieces come with its tiles' initialisation, later in this frame.
    General::EconomyLedger& ledger = _gameData->Ledger();
    const auto onWater = static_cast<std::int64_t>(_pieces->Count());
    const std::int64_t leftBehind = ledger.PiecesSpawned - ledger.PiecesCollected - onWater;
    if (leftBehind > 0) ledger.PiecesSpawned -= leftBehind;
    ledger.BotBlocksMade = ledger.BlocksFromStorage;
    // The storage and the bots were the old level's: the new one starts with a fresh storage and
    // the first bot price. Money and the carried blocks stay with the player.
    if (_status->LevelsSpawned > 0) _gameData->Restore(_gameData->Money(), _gameData->Garbage(), 0, 0);

    _status->Number = Modules::PlayerLevel::ProgressionInfo::CurrentLevel;
    _status->Spawned = true;
    _status->Complete = false;
    _status->Reward = 0;
    _status->SpawnedAt = _time->Time;
    _status->CompletedAt = 0.0f;
    ++_status->LevelsSpawned;
    Engine::Core::Vector3 start{0.0f, 0.0f, -4.0f};
    for (int i : *_infos) {
        const LevelInfo& info = _infos->Get<LevelInfo>(i);
        _status->Reward = info.Reward;
        start = info.PlayerStart;
    }
    for (int i : *_players) {
        Engine::Nav::NavAgent* agent = _players->Get<General::PlayerComponent>(i).Agent.Get();
        if (agent == nullptr) continue;
        Engine::Scene::Transform& body = agent->GetTransform();
        start.y = body.Position().y;
        if (!agent->Warp(start)) body.SetPosition(start);
    }

    if (!_restored) {
        _restored = true;
        if (_save != nullptr) _save->RestoreSpawnedLevel();
        // Bots put back by the restore belong to the level like the ones bought in it, so they
        // go with it at the next swap.
        std::vector<Engine::Ecs::Entity> bots;
        for (int i : *_bots)
            bots.push_back(_bots->GetEntity(i));
        for (const Engine::Ecs::Entity bot : bots)
            bot.Get<Modules::LevelSpawner::LevelEntityTag>();
    }
}

} // namespace Modules::Quorvel::Levels
