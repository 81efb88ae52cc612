// Building and saving large link-state topologies: time, bytes written and
// peak memory, beside the time to write the same bytes from memory. The grid
// runs at 25 x 25 and 100 x 100 routers, whose time per router shows how the
// build and the file grow.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cmath>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "BenchSupport.h"
#include "core/Router.h"
#include "framework/Scriptable.h"
#include "routegen/FullMeshTopologyGenParams.h"
#include "routegen/GridTopologyGenParams.h"
#include "routegen/RingTopologyGenParams.h"
#include "routegen/TreeTopologyGenParams.h"
#include "routegen/WizardLinkState.h"
#include "routegen/WizardLinkStateTopology.h"

namespace {

using namespace zel;
using namespace zel::kelvane;
namespace fs = std::filesystem;

framework::CScriptable& Project()
{
    static framework::CScriptable* project = framework::CScriptableCreator().Create(framework::CProject::CLASS_ID);
    return *project;
}

core::CRouter* EmulatedRouter()
{
    static core::CRouter* router = framework::CScriptableCreator().CreateT<core::CRouter>(&Project());
    return router;
}

template <class T>
T* Params(const std::function<void(T&)>& set)
{
    T* params = framework::CScriptableCreator().CreateT<T>(&Project());
    set(*params);
    return params;
}

/// A square grid of about `routers` routers.
CTopologyGenParams* Grid(int64_t routers)
{
    static std::map<int64_t, CGridTopologyGenParams*> grids;
    CGridTopologyGenParams*& grid = grids[routers];
    if (!grid) {
        const auto side = static_cast<uint32_t>(std::lround(std::sqrt(static_cast<double>(routers))));
        grid = Params<CGridTopologyGenParams>([side](auto& g) { g.SetRows(side); g.SetColumns(side); });
    }
    return grid;
}
CTopologyGenParams* BroadcastTree10000()
{
    static auto* p = Params<CTreeTopologyGenParams>([](auto& t) {
        t.SetNumSimulatedRouters(10000);
        t.SetIfType(CTreeTopologyGenParams::BROADCAST);
    });
    return p;
}
CTopologyGenParams* Ring10000()
{
    static auto* p = Params<CRingTopologyGenParams>([](auto& r) { r.SetNumRouters(10000); });
    return p;
}
CTopologyGenParams* FullMesh100()
{
    static auto* p = Params<CFullMeshTopologyGenParams>([](auto& m) { m.SetNumRouters(100); });
    return p;
}

fs::path OutputFile(const std::string& name)
{
    return fs::temp_directory_path() / ("kelvane_bench_" + name + ".dot");
}

long PeakRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

/// Build, router ids and file, with IPv4 and IPv6 addresses and labels.
void BM_BuildAndSave(benchmark::State& state, const std::function<CTopologyGenParams*()>& params,
                     const std::string& name)
{
    const fs::path file = OutputFile(name);
    for (auto _ : state) {
        CWizardLinkStateTopology topology;
        topology.m_ipFamilies = CWizardLinkStateTopology::IPV4_FAMILY | CWizardLinkStateTopology::IPV6_FAMILY;
        topology.CreateRouter(EmulatedRouter());
        CWizardLinkState().BuildTopology(params(), topology);
        topology.AssignRouterIds(common::CIpAddress(0x0A000001), common::CIpAddress(1));
        topology.SaveTopology(file.string(), true);
        state.counters["nodes"] = static_cast<double>(topology.m_routers.size());
    }
    const auto bytes = static_cast<int64_t>(fs::file_size(file));
    state.counters["file_bytes"] = static_cast<double>(bytes);
    state.counters["peak_rss_kb"] = static_cast<double>(PeakRssKb());
    state.SetBytesProcessed(bytes * state.iterations());
}

/// The same bytes written from memory: the floor that the writer compares to.
void BM_WriteSameBytes(benchmark::State& state, const std::function<CTopologyGenParams*()>& params,
                       const std::string& name)
{
    const fs::path source = OutputFile(name);
    if (!fs::exists(source)) {
        CWizardLinkStateTopology topology;
        topology.m_ipFamilies = CWizardLinkStateTopology::IPV4_FAMILY | CWizardLinkStateTopology::IPV6_FAMILY;
        topology.CreateRouter(EmulatedRouter());
        CWizardLinkState().BuildTopology(params(), topology);
        topology.SaveTopology(source.string(), true);
    }
    std::ostringstream text;
    text << std::ifstream(source, std::ios::binary).rdbuf();
    const std::string bytes = text.str();
    const fs::path file = OutputFile(name + "_copy");
    for (auto _ : state) {
        std::ofstream out(file, std::ios::out | std::ios::trunc);
        out << bytes;
        out.close();
        benchmark::DoNotOptimize(out.good());
    }
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
    state.SetBytesProcessed(static_cast<int64_t>(bytes.size()) * state.iterations());
    fs::remove(file);
}

#define KELVANE_TOPOLOGY_BENCH(NAME, PARAMS)                                                                           \
    BENCHMARK_CAPTURE(BM_BuildAndSave, NAME, &PARAMS, #NAME)->Unit(benchmark::kMillisecond);                          \
    BENCHMARK_CAPTURE(BM_WriteSameBytes, NAME, &PARAMS, #NAME)->Unit(benchmark::kMillisecond)

/// The grid of state.range(0) routers; items are routers.
void BM_BuildAndSaveGrid(benchmark::State& state)
{
    const int64_t routers = state.range(0);
    BM_BuildAndSave(state, [routers] { return Grid(routers); }, "grid_" + std::to_string(routers));
    state.SetItemsProcessed(state.iterations() * routers);
}
BENCHMARK(BM_BuildAndSaveGrid)->Apply([](auto* b) { bench::GrowthSizes(b, 625); });

void BM_WriteSameBytesGrid(benchmark::State& state)
{
    const int64_t routers = state.range(0);
    BM_WriteSameBytes(state, [routers] { return Grid(routers); }, "grid_" + std::to_string(routers));
    state.SetItemsProcessed(state.iterations() * routers);
}
BENCHMARK(BM_WriteSameBytesGrid)->Apply([](auto* b) { bench::GrowthSizes(b, 625); });

KELVANE_TOPOLOGY_BENCH(broadcast_tree_10000, BroadcastTree10000);
KELVANE_TOPOLOGY_BENCH(ring_10000, Ring10000);
KELVANE_TOPOLOGY_BENCH(full_mesh_100, FullMesh100);

} // namespace
