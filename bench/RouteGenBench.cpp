// Route generation at scale: 1,000,000 routes of the internet distribution
// over 100 ports of 10 routers each, once with one block per router and
// prefix length and once cut into blocks of 100 routes. IPv6 creates all of
// them; the IPv4 table's short prefixes cap IPv4 at about 364,000 routes, the
// most its address space holds.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <type_traits>

#include "framework/Logger.h"
#include "framework/LoggerForTest.h"
#include "routegen/Ipv4RouteGenParams.h"
#include "routegen/Ipv6RouteGenParams.h"
#include "routegen/WizRouteAssignmentIpv4.h"
#include "routegen/WizRouteAssignmentIpv6.h"
#include "routegen/WizRouteGenData.h"
#include "routegen/WizRouteGenPortDataRouterList.h"
#include "routegen/WizRouteGenRouterData.h"
#include "routegen/WizRouteGenRouteData.h"
#include "routegen/WizRouteGenerator.h"

namespace zel::kelvane {
namespace {

/// A router that only counts what it receives, as a wizard that writes
/// blocks straight into its objects would hold nothing per block either.
class CCountingRouter : public CWizRouteGenRouterData {
public:
    explicit CCountingRouter(uint64_t& routes, uint64_t& blocks) : m_routes(routes), m_blocks(blocks) {}
    void AddRoute(const CWizRouteGenRouteData& route) override
    {
        m_routes += route.m_count;
        ++m_blocks;
    }

private:
    uint64_t& m_routes;
    uint64_t& m_blocks;
};

double PeakRssMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

template <class Params, class Assignment>
void GenerateInternetRoutes(benchmark::State& state)
{
    // The IPv4 cap is expected here; its warning would only add noise.
    framework::BLLLoggerFactoryForTest::SetEnabled("kelvane", framework::LOG_WARN, false);
    auto* params = framework::CScriptableCreator().CreateT<Params>();
    params->SetCount(1000000);
    params->SetPrefixLengthDistType(CRouteGenParams::INTERNET);
    params->SetCreateMultipleRouteBlocks(state.range(0) != 0);
    params->SetRoutesPerBlock(100);

    uint64_t routes = 0;
    uint64_t blocks = 0;
    for (auto _ : state) {
        CWizRouteGenerator generator;
        for (int p = 0; p < 100; ++p) {
            auto* port = new CWizRouteGenPortDataRouterList();
            for (int r = 0; r < 10; ++r)
                port->AddRouter(new CCountingRouter(routes, blocks));
            generator.GetGenData()->AddPort(port);
        }
        params->InitWizRouteGeneratorParams(&generator);
        Assignment assignment(&generator);
        if constexpr (std::is_same_v<Assignment, CWizRouteAssignmentIpv4>)
            assignment.SetAddressRange(params->GetIpAddrStart(), params->GetIpAddrEnd(), true);
        else
            assignment.SetAddressRange(params->GetIpAddrStart(), params->GetIpAddrEnd());
        generator.SetRouteAssignment(&assignment);
        generator.GenerateRoutes();
        benchmark::DoNotOptimize(assignment.GetRoutesCreated());
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["routes/s"] = benchmark::Counter(static_cast<double>(routes), benchmark::Counter::kIsRate);
    state.counters["blocks/s"] = benchmark::Counter(static_cast<double>(blocks), benchmark::Counter::kIsRate);
    state.counters["routes/run"] = static_cast<double>(routes) / runs;
    state.counters["blocks/run"] = static_cast<double>(blocks) / runs;
    state.counters["peak_rss_MB"] = PeakRssMegabytes();
    params->MarkDelete();
    framework::CScriptable::PurgeDeleted();
}

BENCHMARK(GenerateInternetRoutes<CIpv6RouteGenParams, CWizRouteAssignmentIpv6>)
    ->Name("GenerateInternetRoutes/IPv6")
    ->ArgName("multipleBlocks")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(GenerateInternetRoutes<CIpv4RouteGenParams, CWizRouteAssignmentIpv4>)
    ->Name("GenerateInternetRoutes/IPv4")
    ->ArgName("multipleBlocks")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zel::kelvane
