/*
 * Works in two passes: blocks asked for by signals are placed first, then every pile over its
 * capacity is cut back. The next grid position is stored in the pile itself, so placing resumes
 * where the last run stopped. Blocks are taken from one shared pool and trimmed ones go back to
 * it, and the trim runs even when no signal is pending.
 */
#include "src/game/general/GarbagePileSystem.h"

#include <cstddef>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"

namespace Modules::Quorvel::General {

using Engine::Core::Vector3;
using Pools::PoolableVisuals;

const PoolableVisuals* GarbagePileSystem::BlockPrefab() {
    const Engine::Scene::GameObject* block = _config->GarbageBlockPrefab.Get();
    const PoolableVisuals* visuals = block != nullptr ? block->GetComponent<PoolableVisuals>() : nullptr;
    // The flag limits only the error; the lookup itself is tried again on each call.
    if (visuals == nullptr && !_reportedPrefab) {
        _reportedPrefab = true;
        Engine::Core::Log::Error("GarbagePileSystem: GameConfig.GarbageBlockPrefab \"" +
                                 _config->GarbageBlockPrefab.Path() +
                                 "\" is not set or has no PoolableVisuals; piles get no blocks");
    }
    return visuals;
}

void GarbagePileSystem::Place(GarbagePile& pile, int count, const PileConfig& config,
                              Pools::GarbageBlocksPool& pool, const PoolableVisuals& prefab) {
    Engine::Scene::Transform* parent = pile.BlocksParent.Get();
    const float s = config.GarbageSpacing;
    for (int i = 0; i < count; ++i) {
        // Wrapping happens before a block is placed, so ColumnInd may rest at the width between
        // calls. With width 2 and depth 2, four blocks leave column 2, row 1; the fifth wraps to
        // column 0, row 0, layer 1.
        if (pile.ColumnInd == config.GarbagePileWidth) {
            pile.ColumnInd = 0;
            if (++pile.RowInd == config.GarbagePileDepth) {
                pile.RowInd = 0;
                ++pile.LayerInd;
            }
        }
        PoolableVisuals& block = pool.Get(prefab);
        Engine::Scene::Transform& transform = block.GetTransform();
        // The parent must be set first, because the local rotation and position below are relative
        // to it.
        transform.SetParent(parent, true);
        transform.SetLocalRotation(Engine::Core::Quaternion::Identity());
        transform.SetLocalPosition(Vector3{static_cast<float>(pile.ColumnInd) * s,
                                           static_cast<float>(pile.LayerInd) * s,
                                           static_cast<float>(pile.RowInd) * s});
        block.GetGameObject().SetActive(true);
        pile.Blocks.emplace_back(&block);
        ++pile.ColumnInd;
    }
}

void GarbagePileSystem::Run() {
    if (!_pending->IsEmpty()) {
        const PoolableVisuals* prefab = BlockPrefab();
        bool reportedParent = false;
        for (int i : *_pending) {
            // The signal is read but not removed here, so a second Run before it is cleared would
            // place the same blocks again.
            const int count = _pending->Get<AddGarbageToPileSignal>(i).Value;
            if (count <= 0 || prefab == nullptr) continue;
            GarbagePile& pile = _pending->Get<GarbagePile>(i);
            if (!pile.BlocksParent) {
                if (!reportedParent) {
                    reportedParent = true;
                    Engine::Core::Log::Error("GarbagePileSystem: " + _pending->GetEntity(i).Describe() +
                                             " has a GarbagePile without a live BlocksParent; " +
                                             std::to_string(count) + " block(s) not placed");
                }
                continue;
            }
            const PileConfig& config = _data->GetPileConfig(_pending->GetEntity(i), *_playerConfig);
            Place(pile, count, config, *_blocks, *prefab);
        }
    }

    for (int i : *_piles) {
        GarbagePile& pile = _piles->Get<GarbagePile>(i);
        const int max = _data->GetPileConfig(_piles->GetEntity(i), *_playerConfig).MaxGarbage;
        // The empty test ends the loop even if MaxGarbage is negative.
        while (static_cast<int>(pile.Blocks.size()) > max && !pile.Blocks.empty()) {
            // A reference that no longer resolves is still popped, but nothing goes back to the
            // pool for it.
            if (PoolableVisuals* block = pile.Blocks.back().Get()) _blocks->ReturnToPool(*block);
            pile.Blocks.pop_back();
        }
    }
}

} // namespace Modules::Quorvel::General
