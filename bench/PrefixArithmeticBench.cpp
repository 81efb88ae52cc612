/*
 * Benchmarks the prefix arithmetic: laying out a million /24 prefixes around excluded ranges, and
 * building a range union from 100,000 random ranges, timed against a plain sort-and-merge of the
 * same ranges. RandomRanges uses a fixed seed, so the union and the baseline get identical input
 * and their "ranges" counters should match.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

#include "frame/PrefixArithmetic.h"

namespace {

using zel::common::CIpAddress;
using zel::kelvane::CAddressRangeUnion;
using zel::kelvane::CPrefixBlock;

/// 1,000,000 /24 prefixes from 1.0.0.0 around 1,000 excluded ranges, one in
/// every 1,000 prefixes, each covering parts of two prefixes.
void BM_SkipIpAddressRange1MPrefixes1KRanges(benchmark::State& state)
{
    CAddressRangeUnion<CIpAddress> excluded;
    const uint32_t base = CIpAddress(0x01000000).ToU32();
    for (uint32_t i = 0; i < 1000; ++i) {
        const uint32_t at = base + (i * 1001 + 500) * 256 + 128;
        excluded.Insert(CIpAddress(at), CIpAddress(at + 256));
    }
    std::vector<CPrefixBlock<CIpAddress>> blocks;
    for (auto _ : state) {
        CIpAddress start(base);
        bool wrapped = false;
        zel::kelvane::SkipIpAddressRange(start, 24, 1000000, 1, excluded, blocks, wrapped);
        benchmark::DoNotOptimize(blocks.data());
    }
    state.counters["blocks"] = static_cast<double>(blocks.size());
}
BENCHMARK(BM_SkipIpAddressRange1MPrefixes1KRanges);

/// 100,000 random ranges of up to 4,096 addresses, inclusive ends.
std::vector<std::pair<uint32_t, uint32_t>> RandomRanges()
{
    std::mt19937 random(42);
    std::vector<std::pair<uint32_t, uint32_t>> ranges;
    for (int i = 0; i < 100000; ++i) {
        const uint32_t start = static_cast<uint32_t>(random());
        const uint32_t length = static_cast<uint32_t>(random() % 4096);
        // Clamps the end instead of letting it wrap. For example, start 0xFFFFFF00 with length
        // 0x200 ends at UINT32_MAX rather than 0xFF.
        ranges.emplace_back(start, start > UINT32_MAX - length ? UINT32_MAX : start + length);
    }
    return ranges;
}

/// A union built from the random ranges.
void BM_ValueRangeUnion100KRandomRanges(benchmark::State& state)
{
    const auto ranges = RandomRanges();
    size_t held = 0;
    for (auto _ : state) {
        // The union is rebuilt from empty in each iteration, so every insert is timed.
        CAddressRangeUnion<CIpAddress> set;
        for (const auto& [s, e] : ranges)
            set.Insert(CIpAddress(s), CIpAddress(e));
        held = set.Size();
        benchmark::DoNotOptimize(held);
    }
    state.counters["ranges"] = static_cast<double>(held);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(ranges.size()));
}
BENCHMARK(BM_ValueRangeUnion100KRandomRanges)->Unit(benchmark::kMillisecond);

/// The floor the union compares to: the same ranges copied, sorted and
/// merged (touching or overlapping ones joined) in one pass.
void BM_SortAndMergeRanges100KBaseline(benchmark::State& state)
{
    const auto ranges = RandomRanges();
    size_t held = 0;
    for (auto _ : state) {
        // The input is copied inside the loop, so each iteration sorts unsorted data.
        auto sorted = ranges;
        std::sort(sorted.begin(), sorted.end());
        std::vector<std::pair<uint32_t, uint32_t>> merged;
        merged.reserve(sorted.size());
        for (const auto& range : sorted) {
            // Once the last merged end is UINT32_MAX, adding 1 would wrap to 0, so every later
            // range is joined explicitly. Adjacent ranges are joined too: [10,20] and [21,30]
            // become [10,30].
            if (!merged.empty() && (merged.back().second == UINT32_MAX || range.first <= merged.back().second + 1))
                merged.back().second = std::max(merged.back().second, range.second);
            else
                merged.push_back(range);
        }
        held = merged.size();
        benchmark::DoNotOptimize(merged.data());
    }
    state.counters["ranges"] = static_cast<double>(held);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(ranges.size()));
}
BENCHMARK(BM_SortAndMergeRanges100KBaseline)->Unit(benchmark::kMillisecond);

} // namespace
