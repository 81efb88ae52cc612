#include "frame/HandleIndex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

#include "frame/SparseHandleIndex.h"

namespace zel::kelvane::test {
namespace {

/// Runs of consecutive handles (as handed out one after another) mixed with
/// handles far apart, which share no page and collide in the page table.
std::vector<uint32_t> MixedKeys()
{
    std::vector<uint32_t> keys;
    for (uint32_t run = 0; run < 40; ++run)
        for (uint32_t k = 0; k < 150; ++k)
            keys.push_back(run * 100000 + k);
    for (uint32_t k = 0; k < 3000; ++k)
        keys.push_back(0x80000000u + k * 4096);
    keys.push_back(0x7FFFFFFFu);
    keys.push_back(UINT32_MAX - 1);
    return keys;
}

// Catches a lost or stale value: an erase that breaks a probe run (a page
// found no more), a freed page used again without its old values cleared, a
// count off after erasing a key twice. Every step is checked against a
// plain map.
TEST(HandleIndexTest, FindsWhatAPlainMapFindsThroughSetsAndErases)
{
    const std::vector<uint32_t> keys = MixedKeys();
    std::mt19937 random(7);
    CHandleIndex index;
    std::unordered_map<uint32_t, uint32_t> expected;
    for (int step = 0; step < 60000; ++step) {
        const uint32_t key = keys[random() % keys.size()];
        if (random() % 3 == 0) {
            EXPECT_EQ(index.Erase(key), expected.erase(key) == 1) << "erase " << key;
        } else {
            const uint32_t value = static_cast<uint32_t>(random() % 1000000);
            index.Set(key, value);
            expected[key] = value;
        }
    }
    ASSERT_EQ(index.Size(), expected.size());
    for (uint32_t key : keys) {
        const auto it = expected.find(key);
        EXPECT_EQ(index.Find(key), it == expected.end() ? CHandleIndex::NONE : it->second) << "key " << key;
    }

    // Emptied by erases, every page goes back for use again.
    for (uint32_t key : keys)
        index.Erase(key);
    EXPECT_EQ(index.Size(), 0u);
    for (uint32_t key : keys)
        EXPECT_EQ(index.Find(key), CHandleIndex::NONE) << "key " << key;
    index.Set(keys[5], 9);
    EXPECT_EQ(index.Find(keys[5]), 9u);
    EXPECT_EQ(index.Find(keys[6]), CHandleIndex::NONE);
}

// Catches a key lost as the slots grow, or two keys that share a home slot
// answered with one value.
TEST(HandleIndexTest, SparseIndexFindsEveryKeyThroughGrowth)
{
    const std::vector<uint32_t> keys = MixedKeys();
    CSparseHandleIndex index;
    for (std::size_t i = 0; i < keys.size(); ++i)
        index.Set(keys[i], static_cast<uint32_t>(i));
    index.Set(keys[3], 77);
    ASSERT_EQ(index.Size(), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(index.Find(keys[i]), i == 3 ? 77u : i) << "key " << keys[i];
    EXPECT_EQ(index.Find(12345), CSparseHandleIndex::NONE);
    EXPECT_EQ(CSparseHandleIndex().Find(0), CSparseHandleIndex::NONE);
}

} // namespace
} // namespace zel::kelvane::test
