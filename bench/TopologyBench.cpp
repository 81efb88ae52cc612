// Building and saving large link-state topologies, timed in wall time: what
// the wizard's user waits for, the file's writes to the disk included. Each
// runs a fixed, small number of iterations, as each iteration writes its
// file. The grid runs at sides of 25 and 100 (625 and 10,000 routers), whose
// time per router shows how the build and the file grow, and at 50 for the
// scale table; beside it, the time to write the same bytes from memory shows
// what the disk takes of it.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <system_error>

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

/// Each iteration writes a file of up to a few MB (the 100 x 100 grid):
/// enough iterations for a steady time, few enough to keep the disk's share small.
constexpr benchmark::IterationCount ITERATIONS = 10;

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

/// A square grid of `side` x `side` routers.
CTopologyGenParams* Grid(int64_t side)
{
    static std::map<int64_t, CGridTopologyGenParams*> grids;
    CGridTopologyGenParams*& grid = grids[side];
    if (!grid) {
        const auto cells = static_cast<uint16_t>(side);
        grid = Params<CGridTopologyGenParams>([cells](auto& g) { g.SetRows(cells); g.SetColumns(cells); });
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

/// A directory of this run's own under the system's temporary directory,
/// removed with its files when the program ends: runs at once share no file.
class RunDirectory {
public:
    RunDirectory()
    {
        std::string path = (fs::temp_directory_path() / "kelvane_bench_XXXXXX").string();
        if (!mkdtemp(path.data()))
            throw std::system_error(errno, std::generic_category(), "making a directory like " + path);
        m_path = path;
    }
    ~RunDirectory()
    {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    RunDirectory(const RunDirectory&) = delete;
    RunDirectory& operator=(const RunDirectory&) = delete;

    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

fs::path OutputFile(const std::string& name)
{
    static const RunDirectory directory;
    return directory.Path() / (name + ".dot");
}

long PeakRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

/// What a wizard does: the build behind one emulated router, with IPv4 and
/// IPv6 addresses, router ids, and the file with labels.
void BuildAndSave(CTopologyGenParams* params, const fs::path& file)
{
    CWizardLinkStateTopology topology;
    topology.m_ipFamilies = CWizardLinkStateTopology::IPV4_FAMILY | CWizardLinkStateTopology::IPV6_FAMILY;
    topology.CreateRouter(EmulatedRouter());
    CWizardLinkState().BuildTopology(params, topology);
    topology.AssignRouterIds(common::CIpAddress(0x0A000001), common::CIpAddress(1));
    topology.SaveTopology(file.string(), true);
}

void BM_BuildAndSave(benchmark::State& state, const std::function<CTopologyGenParams*()>& params,
                     const std::string& name)
{
    const fs::path file = OutputFile(name);
    for (auto _ : state)
        BuildAndSave(params(), file);
    const auto bytes = static_cast<int64_t>(fs::file_size(file));
    state.counters["file_bytes"] = static_cast<double>(bytes);
    state.counters["peak_rss_kb"] = static_cast<double>(PeakRssKb());
    state.SetBytesProcessed(bytes * state.iterations());
    fs::remove(file);
}

/// The bytes of the same file written from memory.
void BM_WriteSameBytes(benchmark::State& state, const std::function<CTopologyGenParams*()>& params,
                       const std::string& name)
{
    const fs::path file = OutputFile(name + "_copy");
    BuildAndSave(params(), file);
    std::ostringstream text;
    text << std::ifstream(file, std::ios::binary).rdbuf();
    const std::string bytes = text.str();
    for (auto _ : state) {
        std::ofstream out(file, std::ios::out | std::ios::trunc | std::ios::binary);
        out << bytes;
        out.close();
        benchmark::DoNotOptimize(out.good());
    }
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
    state.SetBytesProcessed(static_cast<int64_t>(bytes.size()) * state.iterations());
    fs::remove(file);
}

void WallTime(benchmark::internal::Benchmark* b)
{
    b->UseRealTime()->Iterations(ITERATIONS)->Unit(benchmark::kMillisecond);
}

#define KELVANE_TOPOLOGY_BENCH(NAME, PARAMS)                                                                           \
    BENCHMARK_CAPTURE(BM_BuildAndSave, NAME, &PARAMS, #NAME)->Apply(WallTime);                                        \
    BENCHMARK_CAPTURE(BM_WriteSameBytes, NAME, &PARAMS, #NAME)->Apply(WallTime)

/// The grid of side state.range(0); items are its routers.
void BM_BuildAndSaveGrid(benchmark::State& state)
{
    const int64_t side = state.range(0);
    BM_BuildAndSave(state, [side] { return Grid(side); }, "grid_" + std::to_string(side));
    state.SetItemsProcessed(state.iterations() * side * side);
}
BENCHMARK(BM_BuildAndSaveGrid)->Arg(25)->Arg(50)->Arg(100)->Apply(WallTime);

void BM_WriteSameBytesGrid(benchmark::State& state)
{
    const int64_t side = state.range(0);
    BM_WriteSameBytes(state, [side] { return Grid(side); }, "grid_" + std::to_string(side));
    state.SetItemsProcessed(state.iterations() * side * side);
}
BENCHMARK(BM_WriteSameBytesGrid)->Arg(25)->Arg(100)->Apply(WallTime);

KELVANE_TOPOLOGY_BENCH(broadcast_tree_10000, BroadcastTree10000);
KELVANE_TOPOLOGY_BENCH(ring_10000, Ring10000);
KELVANE_TOPOLOGY_BENCH(full_mesh_100, FullMesh100);

} // namespace
