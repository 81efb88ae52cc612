#include "mpls/InterfaceEntryTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <vector>

namespace zel::kelvane::test {
namespace {

InterfaceEntry EntryOf(uint32_t handle, uint32_t labels)
{
    return InterfaceEntry{handle + 1, handle + 2, labels, labels / 2, labels % 2 == 0};
}

/// The table's walk as (handle, total labels) pairs.
std::vector<std::pair<uint32_t, uint32_t>> Walk(const CInterfaceEntryTable& table)
{
    std::vector<std::pair<uint32_t, uint32_t>> walked;
    table.ForEach([&](uint32_t handle, const InterfaceEntry& entry) { walked.emplace_back(handle, entry.totalLabels); });
    return walked;
}

std::vector<std::pair<uint32_t, uint32_t>> Walk(const std::map<uint32_t, InterfaceEntry>& map)
{
    std::vector<std::pair<uint32_t, uint32_t>> walked;
    for (const auto& [handle, entry] : map)
        walked.emplace_back(handle, entry.totalLabels);
    return walked;
}

// Catches a walk out of handle order (rows inserted below the last handle
// not sorted in), an erased entry still walked or found, a re-inserted
// handle found at its old blank row, and a look-up led astray once blanks
// are compacted away: at every step the table answers as an ordered map.
TEST(InterfaceEntryTableTest, AnswersAsAnOrderedMapThroughInsertsErasesAndWalks)
{
    std::mt19937 random(11);
    CInterfaceEntryTable table;
    std::map<uint32_t, InterfaceEntry> expected;
    for (int step = 0; step < 40000; ++step) {
        // Mostly ascending handles, as they are handed out, with some below.
        const uint32_t handle = random() % 4 == 0 ? static_cast<uint32_t>(random() % 3000)
                                                  : static_cast<uint32_t>(1000 + step / 8 + random() % 16);
        switch (random() % 8) {
        case 0:
        case 1:
        case 2: {
            const InterfaceEntry entry = EntryOf(handle, static_cast<uint32_t>(step));
            EXPECT_EQ(table.Insert(handle, entry), expected.emplace(handle, entry).second) << "insert " << handle;
            break;
        }
        case 3:
        case 4:
            EXPECT_EQ(table.Erase(handle), expected.erase(handle) == 1) << "erase " << handle;
            break;
        case 5:
            if (step % 50 == 0) {
                ASSERT_EQ(Walk(table), Walk(expected)) << "step " << step;
            }
            break;
        default: {
            const InterfaceEntry* found = table.Find(handle);
            const auto it = expected.find(handle);
            ASSERT_EQ(found != nullptr, it != expected.end()) << "find " << handle;
            if (found) {
                EXPECT_EQ(found->totalLabels, it->second.totalLabels) << "find " << handle;
            }
            if (InterfaceEntry* writable = table.Find(handle)) {
                writable->unresolvedLabels = 3;
                it->second.unresolvedLabels = 3;
            }
        }
        }
        ASSERT_EQ(table.Size(), expected.size());
    }
    ASSERT_EQ(Walk(table), Walk(expected));
    std::vector<uint32_t> handles;
    for (const auto& [handle, entry] : expected) {
        handles.push_back(handle);
        ASSERT_NE(table.Find(handle), nullptr);
        EXPECT_EQ(table.Find(handle)->unresolvedLabels, entry.unresolvedLabels) << "handle " << handle;
    }
    EXPECT_EQ(table.Handles(), handles);
    table.Clear();
    EXPECT_EQ(table.Size(), 0u);
    EXPECT_TRUE(Walk(table).empty());
    EXPECT_EQ(table.Find(handles.front()), nullptr);
}

} // namespace
} // namespace zel::kelvane::test
