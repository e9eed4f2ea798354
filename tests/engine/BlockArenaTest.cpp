#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <set>
#include <vector>

#include "engine/base/CCBlockArena.h"

using namespace tessera;

namespace {

uintptr_t address(const void* block) { return reinterpret_cast<uintptr_t>(block); }

}  // namespace

// Blocks of mixed sizes, with general allocations between them, follow one another in the order asked for,
// aligned and without overlap; a freed block is handed out again for its size only.
TEST(BlockArenaTest, BlocksFollowInOrderAndFreedOnesComeBackForTheirSize) {
    CCBlockArena arena;
    const size_t sizes[] = {88, 88, 88, 72, 24, 1, 300, 16};
    std::vector<void*> blocks;
    std::vector<std::vector<char>> between;
    for (size_t size : sizes) {
        blocks.push_back(arena.allocate(size));
        std::memset(blocks.back(), 0x5A, size);
        between.emplace_back(size * 3);
    }
    for (size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_EQ(address(blocks[i]) % CCBlockArena::kGranule, 0u) << i;
        if (i > 0) {
            EXPECT_GE(address(blocks[i]), address(blocks[i - 1]) + sizes[i - 1]) << i;
            EXPECT_LT(address(blocks[i]) - address(blocks[i - 1]), 2 * CCBlockArena::kMaxBlock) << i;
        }
    }

    arena.deallocate(blocks[1], 88);
    void* other = arena.allocate(72);
    EXPECT_NE(other, blocks[1]);
    EXPECT_EQ(arena.allocate(81), blocks[1]);  // 81 and 88 share a size class
    arena.deallocate(other, 72);
    for (size_t i = 0; i < blocks.size(); ++i)
        arena.deallocate(blocks[i], sizes[i]);
}

// Blocks freed in a scattered order come back lowest address first, so that what is made next lies in
// creation order again; fresh blocks are carved only once the freed ones are used.
TEST(BlockArenaTest, FreedBlocksComeBackInAddressOrder) {
    CCBlockArena arena;
    std::vector<void*> blocks;
    for (int i = 0; i < 200; ++i)
        blocks.push_back(arena.allocate(288));
    std::vector<void*> scattered = blocks;
    std::shuffle(scattered.begin(), scattered.end(), std::mt19937(49));
    for (void* block : scattered)
        arena.deallocate(block, 288);
    for (size_t i = 0; i < blocks.size(); ++i)
        ASSERT_EQ(arena.allocate(288), blocks[i]) << i;
    void* fresh = arena.allocate(288);
    for (void* block : blocks)
        EXPECT_NE(fresh, block);
    arena.deallocate(fresh, 288);
    for (void* block : blocks)
        arena.deallocate(block, 288);
}

// Many blocks span several chunks without two ever sharing bytes; oversized ones come from the general
// allocator and go back to it.
TEST(BlockArenaTest, ManyBlocksNeverOverlap) {
    CCBlockArena arena;
    std::set<uintptr_t> starts;
    std::vector<std::pair<void*, size_t>> blocks;
    for (int i = 0; i < 5000; ++i) {
        const size_t size = 1 + (i * 37) % (CCBlockArena::kMaxBlock + 200);
        void* block = arena.allocate(size);
        std::memset(block, i & 0xFF, size);
        blocks.emplace_back(block, size);
    }
    std::vector<std::pair<uintptr_t, uintptr_t>> spans;
    for (auto& [block, size] : blocks)
        spans.emplace_back(address(block), address(block) + size);
    std::sort(spans.begin(), spans.end());
    for (size_t i = 1; i < spans.size(); ++i)
        ASSERT_GE(spans[i].first, spans[i - 1].second) << i;
    for (auto& [block, size] : blocks)
        arena.deallocate(block, size);
}
