// Decoding a statistics notification of BGP results into a fresh bundle, as
// the result delegates receive it, beside copying the same records in memory;
// at 10,000 records and 16 times that.

#include "ilmsg/StatsNotifications.h"

#include <benchmark/benchmark.h>

#include "BenchSupport.h"

namespace {

using namespace zel::kelvane;

// Record k (from 0) gets handle 2k+1, TxAdvertisedRouteCount 2k+1 and RxKeepAliveCount 2k+2, since
// n advances twice per record.
ngc_1_bll::NgcStatsNotification_t BgpSection(std::size_t records)
{
    ngc_1_bll::NgcStatsNotification_t section;
    section.bgpResults.resize(records);
    std::uint64_t n = 1;
    for (kelvane_1_bll::BgpResults_t& bgp : section.bgpResults) {
        bgp.RoutingResult.BllHandle = static_cast<std::uint32_t>(n);
        bgp.RoutingResult.States = {1, 2};
        bgp.TxAdvertisedRouteCount = n++;
        bgp.RxKeepAliveCount = n++;
        bgp.TxNotifyCode = 6;
    }
    return section;
}

// 10,000 and 160,000 records, and 40,000 with the scale-table variable set.
void NotificationSizes(benchmark::internal::Benchmark* b)
{
    zel::bench::GrowthSizes(b, 10000);
}

void BM_DecodeBgpStatsNotification(benchmark::State& state)
{
    const auto records = static_cast<std::size_t>(state.range(0));
    molbus::Message msg;
    // Encoded once outside the loop, so only the decode is timed.
    ngc_1_bll::EncodeStatsNotification(msg, {BgpSection(records)});
    for (auto _ : state) {
        // A fresh bundle each iteration makes every decode pay its own allocations.
        ProtocolResultVecStruct bundle;
        ngc_1_bll::DecodeStatsNotification(msg, bundle.NgcResultVec);
        benchmark::DoNotOptimize(bundle.NgcResultVec.data());
    }
    // Items are records, so reports read as records per second.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * records));
}
BENCHMARK(BM_DecodeBgpStatsNotification)->Apply(NotificationSizes);

void BM_CopyBgpRecordsBaseline(benchmark::State& state)
{
    const auto records = static_cast<std::size_t>(state.range(0));
    // The same records already decoded; copying them gives the floor the decode is read against.
    const std::vector<ngc_1_bll::NgcStatsNotification_t> source{BgpSection(records)};
    for (auto _ : state) {
        ProtocolResultVecStruct bundle;
        bundle.NgcResultVec = source;
        benchmark::DoNotOptimize(bundle.NgcResultVec.data());
        // Forces the copy's writes to be kept, so the copy is not dropped.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * records));
}
BENCHMARK(BM_CopyBgpRecordsBaseline)->Apply(NotificationSizes);

} // namespace
