#include "frame/KeptStorage.h"

#include <gtest/gtest.h>

#include <vector>

namespace zel::kelvane {
namespace {

// A run gets the storage the last run handed back; a run nested in it, while
// the storage is out, gets fresh storage and does not take the outer run's.
TEST(KeptStorage, HandsBackWhatWasKeptAndNestedRunsGetTheirOwn)
{
    CKeptStorage<std::vector<int>> kept;
    std::vector<int> first = kept.Take();
    first.assign(1000, 7);
    const int* room = first.data();
    kept.Keep(std::move(first));

    std::vector<int> outer = kept.Take();
    EXPECT_EQ(outer.data(), room);
    std::vector<int> nested = kept.Take();
    EXPECT_TRUE(nested.empty());
    EXPECT_EQ(nested.capacity(), 0u);
    nested.push_back(1);
    kept.Keep(std::move(nested));
    kept.Keep(std::move(outer));
    EXPECT_EQ(kept.Take().data(), room);
}

} // namespace
} // namespace zel::kelvane
