/*
 * Checks how submitted objects are gathered into groups that can be drawn as instances, and how
 * colours are packed for them. Each Add files a matrix, colour and emission under a key of mesh,
 * pass and shadow flag; Batches then gives the non-empty groups in drawing order. Clear starts the
 * next frame by emptying the groups while their storage stays for reuse.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "engine/render/InstanceBatcher.h"

namespace Engine::Render {
namespace {

using Core::Matrix4;

TEST(InstanceBatcherTest, InstancesGroupByMeshPassAndShadowsNotByColour) {
    InstanceBatcher batcher;
    const BatchKey box{1, ShadingPass::Lit, true};
    batcher.Add(box, Matrix4::Translate({1, 0, 0}), Color::Hex(0xFF0000), 0.0f);
    batcher.Add(box, Matrix4::Translate({2, 0, 0}), Color::Hex(0x00FF00), 0.5f);
    batcher.Add({2, ShadingPass::Lit, true}, Matrix4(), Color::White(), 0.0f);
    batcher.Add({1, ShadingPass::Lit, false}, Matrix4(), Color::White(), 0.0f);
    batcher.Add({1, ShadingPass::Unlit, true}, Matrix4(), Color::White(), 0.0f);
    batcher.Add(box, Matrix4::Translate({3, 0, 0}), Color::Hex(0x0000FF), 0.0f); // back to the first group
    const auto& batches = batcher.Batches();
    ASSERT_EQ(batches.size(), 4u);
    EXPECT_EQ(batcher.InstanceCount(), 6u);
    const InstanceBatcher::Batch* boxes = nullptr;
    // Batches come in drawing order, not in order of first use, so the group is looked up by its
    // key.
    for (const auto* b : batches)
        if (b->Key == box) boxes = b;
    ASSERT_NE(boxes, nullptr);
    ASSERT_EQ(boxes->Instances.size(), 3u);
    // Each instance keeps its own matrix, colour and emission, in submission order.
    EXPECT_EQ(boxes->Instances[1].Model[12], 2.0f);
    EXPECT_EQ(boxes->Instances[1].Color, PackRgba8(Color::Hex(0x00FF00)));
    EXPECT_EQ(boxes->Instances[1].Emission, 0.5f);
    // Element 12 holds the x translation. The value 3 belongs to the box added last, after three
    // other groups had been started, so a return to an earlier key appends to its group.
    EXPECT_EQ(boxes->Instances[2].Model[12], 3.0f);
    // Drawing order: lit before unlit, then by mesh.
    for (std::size_t i = 1; i < batches.size(); ++i)
        EXPECT_LT(batches[i - 1]->Key.SortValue(), batches[i]->Key.SortValue());
    EXPECT_EQ(batches.back()->Key.Pass, ShadingPass::Unlit);
}

// The key depends only on i % 3, giving meshes 1 to 3, while matrix and colour vary with i and
// must not split a group. The colour multiplication is unsigned, so its overflow wraps in a
// defined way.
TEST(InstanceBatcherTest, TenThousandObjectsMakeAsManyGroupsAsKeys) {
    InstanceBatcher batcher;
    for (int i = 0; i < 10000; ++i)
        batcher.Add({static_cast<std::uint32_t>(1 + i % 3), ShadingPass::Lit, true},
                    Matrix4::Translate({float(i), 0, 0}),
                    Color::Hex(static_cast<std::uint32_t>(i * 2654435761u) & 0xFFFFFF), 0.0f);
    EXPECT_EQ(batcher.Batches().size(), 3u);
    EXPECT_EQ(batcher.InstanceCount(), 10000u);
}

TEST(InstanceBatcherTest, ClearKeepsStorageSoSteadyFramesDoNotAllocate) {
    InstanceBatcher batcher;
    auto frame = [&] {
        batcher.Clear();
        for (int i = 0; i < 500; ++i)
            batcher.Add({1 + static_cast<std::uint32_t>(i % 2)}, Matrix4(), Color::White(), 0.0f);
        // The lambda returns by value, so each call hands back its own list of group pointers, and
        // the first list is not altered by the second frame.
        return batcher.Batches();
    };
    const auto first = frame();
    // The buffer addresses are noted before the second frame runs; equal addresses afterwards show
    // that refilling 250 instances per group reused the same memory.
    std::vector<const InstanceData*> storage;
    for (const auto* b : first)
        storage.push_back(b->Instances.data());
    const auto second = frame();
    ASSERT_EQ(second.size(), first.size());
    for (std::size_t i = 0; i < second.size(); ++i)
        EXPECT_EQ(second[i]->Instances.data(), storage[i]);
    EXPECT_EQ(batcher.GroupCapacity(), 2u);
    batcher.Clear();
    EXPECT_TRUE(batcher.Batches().empty()); // emptied groups are not drawn
}

TEST(InstanceBatcherTest, ColoursPackAsRgbaBytesClamped) {
    // The vertex shader reads the colour as four normalised bytes, R first in memory.
    const std::uint32_t packed = PackRgba8(Color{1.0f, 0.5f, -2.0f, 3.0f});
    std::uint8_t bytes[4];
    std::memcpy(bytes, &packed, 4);
    EXPECT_EQ(bytes[0], 255);
    // Half of 255 is 127.5, which rounds up to 128 and is not cut to 127.
    EXPECT_EQ(bytes[1], 128);
    EXPECT_EQ(bytes[2], 0);
    EXPECT_EQ(bytes[3], 255);
    // A NaN component (a broken tween, a division by zero upstream) packs as 0, as a negative does.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Red sits in the lowest byte, so green alone at full strength gives 0x0000FF00. NaN needs
    // care because it fails every ordered comparison and converting it to an integer is undefined.
    EXPECT_EQ(PackRgba8(Color{nan, 1.0f, nan, nan}), 0x0000FF00u);
    EXPECT_EQ(Color::Hex(0x336699), (Color{0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 1.0f}));
}

} // namespace
} // namespace Engine::Render
