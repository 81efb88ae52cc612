// The notification paths back to the protocol plug-ins: a state notification
// dispatched to as many router configurations as it has entries, and a
// statistics notification dispatched to a result delegate, each at 10,000
// and 160,000 entries (records), beside the cost of decoding the same message
// alone into fresh storage, as the dispatch does. Items are entries
// (records), so the reports read as entries per second.

#include "control/AsyncResultManager.h"

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "../tests/support/ControlForTest.h"
#include "../tests/support/TestRouterConfig.h"
#include "core/PhysicalPort.h"
#include "core/PhysicalPortGroup.h"
#include "core/Port.h"
#include "core/Router.h"
#include "framework/Logger.h"
#include "ilmsg/ResultRecords.h"
#include "ilmsg/StatsNotifications.h"

namespace {

using namespace zel;
using kelvane::CProtocolAsyncResultsHandler;
using kelvane::CProtocolAsyncResultsHandlerForTest;

constexpr std::size_t ENTRIES = 10000;

/// A port with one router holding `entries` router configurations.
struct BenchProject {
    explicit BenchProject(std::size_t entries)
    {
        framework::BLLLoggerFactory::GetInstance()->SetSink([](const framework::LogRecord&) {});
        framework::CScriptableCreator creator;
        project = creator.CreateT<framework::CProject>();
        auto* group = creator.CreateT<core::CPhysicalPortGroup>(project);
        port = creator.CreateT<core::CPort>(project);
        port->SetOnline(true);
        auto* physical = creator.CreateT<core::CPhysicalPort>(group);
        physical->AddObject(*port, framework::RelationType(core::REL_PHYSICAL_PORT));
        auto* router = creator.CreateT<core::CRouter>(project);
        router->AddObject(*port, framework::RelationType(core::REL_AFFILIATED_PORT));
        test::CTestRouterConfig::GetMetaClassStatic();
        for (std::size_t i = 0; i < entries; ++i)
            configs.push_back(creator.CreateT<test::CTestRouterConfig>(router));
    }
    ~BenchProject()
    {
        project->MarkDelete();
        framework::CScriptable::PurgeDeleted();
        framework::BLLLoggerFactory::GetInstance()->SetSink(nullptr);
    }

    framework::CProject* project = nullptr;
    core::CPort* port = nullptr;
    std::vector<test::CTestRouterConfig*> configs;
};

/// One entry per router configuration of the bench's port.
molbus::Message StateNotification(const BenchProject& bench)
{
    std::vector<kelvane::kelvane_1_bll::RoutingResult_t> entries(bench.configs.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        entries[i].BllHandle = bench.configs[i]->GetObjectHandle();
        entries[i].States = {1};
    }
    molbus::Message msg;
    kelvane::kelvane_1_bll::EncodeStateNotification(msg, "ngc_1", entries);
    return msg;
}

void BM_DecodeStateNotification(benchmark::State& state)
{
    BenchProject bench(static_cast<std::size_t>(state.range(0)));
    const molbus::Message msg = StateNotification(bench);
    for (auto _ : state) {
        std::vector<kelvane::kelvane_1_bll::RoutingResult_t> entries;
        kelvane::kelvane_1_bll::DecodeStateNotification(msg, entries);
        benchmark::DoNotOptimize(entries.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DecodeStateNotification)->Apply([](auto* b) { bench::GrowthSizes(b, ENTRIES); });

void BM_DispatchStateNotification(benchmark::State& state)
{
    BenchProject bench(static_cast<std::size_t>(state.range(0)));
    molbus::Message msg = StateNotification(bench);
    for (auto _ : state) {
        CProtocolAsyncResultsHandler::Instance().CollectProtocolState(0, &msg, bench.port);
        // The test configuration keeps every update; a plug-in's keeps the last.
        state.PauseTiming();
        for (test::CTestRouterConfig* config : bench.configs)
            config->ClearUpdatesForTest();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DispatchStateNotification)->Apply([](auto* b) { bench::GrowthSizes(b, ENTRIES); });

/// One BGP record per router configuration of the bench's port.
molbus::Message StatsNotification(const BenchProject& bench)
{
    kelvane::ngc_1_bll::NgcStatsNotification_t element;
    element.bgpResults.resize(bench.configs.size());
    for (std::size_t i = 0; i < bench.configs.size(); ++i) {
        element.bgpResults[i].RoutingResult.BllHandle = bench.configs[i]->GetObjectHandle();
        element.bgpResults[i].TxAdvertisedRouteCount = i;
    }
    molbus::Message msg;
    kelvane::ngc_1_bll::EncodeStatsNotification(msg, {element});
    return msg;
}

void BM_DecodeStatsNotification(benchmark::State& state)
{
    BenchProject bench(static_cast<std::size_t>(state.range(0)));
    const molbus::Message msg = StatsNotification(bench);
    for (auto _ : state) {
        kelvane::ProtocolResultVecStruct bundle;
        kelvane::ngc_1_bll::DecodeStatsNotification(msg, bundle.NgcResultVec);
        benchmark::DoNotOptimize(bundle.NgcResultVec.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DecodeStatsNotification)->Apply([](auto* b) { bench::GrowthSizes(b, ENTRIES); });

/// Reads every record it is given, as a plug-in updating its results would.
struct CountingDelegate {
    std::uint64_t sum = 0;
    void OnResult(kelvane::ProtocolResultVecStruct& results, framework::CScriptableCreator&, double)
    {
        for (const auto& element : results.NgcResultVec)
            for (const auto& bgp : element.bgpResults)
                sum += bgp.TxAdvertisedRouteCount;
    }
};

void BM_DispatchStatsNotification(benchmark::State& state)
{
    BenchProject bench(static_cast<std::size_t>(state.range(0)));
    CountingDelegate counter;
    CProtocolAsyncResultsHandler& handler = CProtocolAsyncResultsHandler::Instance();
    CProtocolAsyncResultsHandlerForTest::Reset();
    handler.RegisterAsyncResultHandler(
        0x1, CProtocolAsyncResultsHandler::ResultDelegate(fastdelegate::MakeDelegate(&counter, &CountingDelegate::OnResult)));
    molbus::Message msg = StatsNotification(bench);
    for (auto _ : state) {
        handler.CollectProtocolResult(0, &msg, bench.port);
        benchmark::DoNotOptimize(counter.sum);
    }
    CProtocolAsyncResultsHandlerForTest::Reset();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DispatchStatsNotification)->Apply([](auto* b) { bench::GrowthSizes(b, ENTRIES); });

} // namespace
