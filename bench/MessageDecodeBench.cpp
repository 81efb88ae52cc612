// Decoding a statistics notification of 10,000 BGP results into the bundle
// the result delegates receive, beside copying the same records in memory.

#include "ilmsg/StatsNotifications.h"

#include <benchmark/benchmark.h>

namespace {

using namespace zel::kelvane;

constexpr std::size_t RECORDS = 10000;

ngc_1_bll::NgcStatsNotification_t BgpSection()
{
    ngc_1_bll::NgcStatsNotification_t section;
    section.bgpResults.resize(RECORDS);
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

void BM_DecodeBgpStatsNotification(benchmark::State& state)
{
    molbus::Message msg;
    ngc_1_bll::EncodeStatsNotification(msg, {BgpSection()});
    ProtocolResultVecStruct bundle;
    for (auto _ : state) {
        ngc_1_bll::DecodeStatsNotification(msg, bundle.NgcResultVec);
        benchmark::DoNotOptimize(bundle.NgcResultVec.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * RECORDS));
}
BENCHMARK(BM_DecodeBgpStatsNotification)->Unit(benchmark::kMillisecond);

void BM_CopyBgpRecordsBaseline(benchmark::State& state)
{
    const std::vector<ngc_1_bll::NgcStatsNotification_t> source{BgpSection()};
    for (auto _ : state) {
        ProtocolResultVecStruct bundle;
        bundle.NgcResultVec = source;
        benchmark::DoNotOptimize(bundle.NgcResultVec.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * RECORDS));
}
BENCHMARK(BM_CopyBgpRecordsBaseline)->Unit(benchmark::kMillisecond);

} // namespace
