#include "frame/Prefetch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace zel::kelvane {
namespace {

struct LinesCase {
    const char* name;
    std::size_t skew;  // bytes past a line's start
    std::size_t bytes;
    std::vector<std::size_t> lines; // line indexes from the first
};

class PrefetchLinesTest : public testing::TestWithParam<LinesCase> {};

// An object is asked in whole: the line its last byte lies on too, however
// far into its first line it starts.
TEST_P(PrefetchLinesTest, AsksEveryLineTheObjectReachesInto)
{
    const LinesCase& c = GetParam();
    alignas(CACHE_LINE) static char buffer[8 * CACHE_LINE];
    std::vector<std::size_t> asked;
    detail::ForEachLine(buffer + c.skew, c.bytes, [&](const void* line) {
        const auto offset = reinterpret_cast<std::uintptr_t>(line) - reinterpret_cast<std::uintptr_t>(buffer);
        EXPECT_EQ(offset % CACHE_LINE, 0u);
        asked.push_back(offset / CACHE_LINE);
    });
    EXPECT_EQ(asked, c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Objects, PrefetchLinesTest,
    testing::Values(LinesCase{"OnALine", 0, 3 * CACHE_LINE, {0, 1, 2}},
                    LinesCase{"OffALineIntoAFourth", 16, 3 * CACHE_LINE - 8, {0, 1, 2, 3}},
                    LinesCase{"EndingOnALine", 16, CACHE_LINE - 16, {0}},
                    LinesCase{"OneByteAtALineEnd", CACHE_LINE - 1, 1, {0}},
                    LinesCase{"Empty", 16, 0, {}}),
    [](const testing::TestParamInfo<LinesCase>& info) { return std::string(info.param.name); });

TEST(PrefetchLines, NullAsksForNothing)
{
    int asked = 0;
    detail::ForEachLine(nullptr, 4 * CACHE_LINE, [&](const void*) { ++asked; });
    EXPECT_EQ(asked, 0);
    PrefetchLines(nullptr, 4 * CACHE_LINE);
    PrefetchLinesForWrite(nullptr, 4 * CACHE_LINE);
}

} // namespace
} // namespace zel::kelvane
