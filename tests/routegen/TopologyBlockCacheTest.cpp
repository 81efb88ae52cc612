#include "routegen/TopologyBlockCache.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

namespace zel::kelvane::test {
namespace {

// Catches a block handed out for a request of another size or alignment,
// and a given-back block that is not reused.
TEST(TopologyBlockCache, HandsBackOnlyABlockOfTheSameSizeAndAlignment)
{
    auto& cache = CTopologyBlockCache::Instance();
    constexpr std::size_t BYTES = 3000;
    void* block = cache.allocate(BYTES, 64);
    cache.deallocate(block, BYTES, 64);

    void* larger = cache.allocate(BYTES + 8, 64);
    EXPECT_NE(larger, block);
    void* otherAlignment = cache.allocate(BYTES, 4096);
    EXPECT_NE(otherAlignment, block);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(otherAlignment) % 4096, 0u);
    void* same = cache.allocate(BYTES, 64);
    EXPECT_EQ(same, block);

    cache.deallocate(same, BYTES, 64);
    cache.deallocate(otherAlignment, BYTES, 4096);
    cache.deallocate(larger, BYTES + 8, 64);
}

} // namespace
} // namespace zel::kelvane::test
