// MPLS traffic paths: runs of the default encapsulation picker (10,000 pairs
// without VPN and one tunnel picker; 100,000 pairs, half in RFC 2547 VPNs,
// with the BGP, tunnel and LDP pickers, beside the same pairs walked without
// picking; pairs without VPN on the interfaces of one router), and the parse
// and pack of route-distinguisher texts. Items are pairs (texts).

#include "mpls/MplsDefaultEncapPicker.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchSupport.h"
#include "core/Ipv4If.h"
#include "core/Router.h"
#include "frame/LiveObject.h"
#include "framework/Logger.h"
#include "framework/Scriptable.h"
#include "model/VpnSiteInfoRfc2547.h"
#include "mpls/MplsTrafficBindingUtility.h"

namespace {

using namespace zel;
using Picker = kelvane::CMplsDefaultEncapPicker;

constexpr std::size_t PAIRS = 10000;

struct CTunnel {
    core::CNetworkEndpoint* Pick(Picker::EndpointPair pair, Picker::VpnInfo_t*, void*) { return pair.second; }
};

void BM_EncapPickerRun(benchmark::State& state)
{
    framework::BLLLoggerFactory::GetInstance()->SetSink([](const framework::LogRecord&) {});
    framework::CScriptableCreator creator;
    auto* project = creator.CreateT<framework::CProject>();
    auto* router = creator.CreateT<core::CRouter>(project);
    auto* a = creator.CreateT<core::CIpv4If>(router);
    auto* b = creator.CreateT<core::CIpv4If>(router);
    CTunnel tunnel;
    Picker::Instance().RegisterEncapPicker(Picker::TUNNEL_PICKER_PLUGIN, {&tunnel, &CTunnel::Pick});
    Picker::EndpointPairVec pairs(PAIRS, {a, b});
    for (auto _ : state) {
        Picker::EndpointVecVec lists;
        lists.reserve(PAIRS);
        Picker::Instance().MplsEncapPicker(pairs, lists);
        benchmark::DoNotOptimize(lists.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * PAIRS));
    Picker::Instance().UnregisterEncapPicker(Picker::TUNNEL_PICKER_PLUGIN);
    project->MarkDelete();
    framework::CScriptable::PurgeDeleted();
    framework::BLLLoggerFactory::GetInstance()->SetSink(nullptr);
}
BENCHMARK(BM_EncapPickerRun)->Unit(benchmark::kMillisecond);

/// Routers with an IPv4 interface each, every other one in an RFC 2547 VPN
/// site; pair i joins two neighbours of the same kind: VPN pairs at even i,
/// pairs without VPN at odd i.
class CPickerPairs {
public:
    static constexpr std::size_t ROUTERS = 2000;

    explicit CPickerPairs(std::size_t count)
    {
        framework::CScriptableCreator creator;
        m_project = creator.CreateT<framework::CProject>();
        std::vector<core::CNetworkEndpoint*> ends[2];
        for (std::size_t r = 0; r < ROUTERS; ++r) {
            auto* router = creator.CreateT<core::CRouter>(m_project);
            ends[r % 2].push_back(creator.CreateT<core::CIpv4If>(router));
            if (r % 2 == 0)
                router->AddObject(*creator.CreateT<kelvane::CVpnSiteInfoRfc2547>(m_project),
                                  framework::RelationType(core::REL_VPN_SITE_INFO));
        }
        for (std::size_t i = 0; i < count; ++i) {
            const std::vector<core::CNetworkEndpoint*>& kind = ends[i % 2];
            m_pairs.emplace_back(kind[(i / 2) % kind.size()], kind[(i / 2 + 1) % kind.size()]);
        }
    }
    ~CPickerPairs()
    {
        m_project->MarkDelete();
        framework::CScriptable::PurgeDeleted();
    }
    CPickerPairs(const CPickerPairs&) = delete;
    CPickerPairs& operator=(const CPickerPairs&) = delete;

    static bool IsVpnPair(std::size_t i) { return i % 2 == 0; }

    Picker::EndpointPairVec m_pairs;

private:
    framework::CProject* m_project = nullptr;
};

/// The BGP picker answers with the first end, the tunnel picker with the
/// second; the LDP picker, the backup, is never reached.
struct CPluginPickers {
    CPluginPickers()
    {
        Picker::Instance().RegisterEncapPicker(Picker::BGP_PICKER_PLUGIN, {this, &CPluginPickers::First});
        Picker::Instance().RegisterEncapPicker(Picker::TUNNEL_PICKER_PLUGIN, {this, &CPluginPickers::Second});
        Picker::Instance().RegisterEncapPicker(Picker::LDP_PICKER_PLUGIN, {this, &CPluginPickers::None});
    }
    ~CPluginPickers()
    {
        for (auto id : {Picker::BGP_PICKER_PLUGIN, Picker::TUNNEL_PICKER_PLUGIN, Picker::LDP_PICKER_PLUGIN})
            Picker::Instance().UnregisterEncapPicker(id);
    }
    CPluginPickers(const CPluginPickers&) = delete;
    CPluginPickers& operator=(const CPluginPickers&) = delete;

    core::CNetworkEndpoint* First(Picker::EndpointPair pair, Picker::VpnInfo_t*, void*) { return pair.first; }
    core::CNetworkEndpoint* Second(Picker::EndpointPair pair, Picker::VpnInfo_t*, void*) { return pair.second; }
    core::CNetworkEndpoint* None(Picker::EndpointPair, Picker::VpnInfo_t*, void*) { return nullptr; }
};

/// The list of lists keeps its room from run to run, as a caller's may: a
/// fresh one of 1,600,000 lists costs page faults, not picking.
void BM_EncapPicker(benchmark::State& state)
{
    const bench::LoggingOff quiet;
    CPickerPairs fx(static_cast<std::size_t>(state.range(0)));
    const CPluginPickers pickers;
    Picker::EndpointVecVec lists;
    lists.reserve(fx.m_pairs.size());
    for (auto _ : state) {
        Picker::Instance().MplsEncapPicker(fx.m_pairs, lists);
        benchmark::DoNotOptimize(lists.data());
        state.PauseTiming();
        lists.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * fx.m_pairs.size()));
}
BENCHMARK(BM_EncapPicker)->Apply(bench::ScaledSizes);

/// Pairs without VPN whose interfaces all lie on one router, as at an RSVP
/// head end with thousands of tunnels: the VPN look-ups of both ends reach
/// that router, and must not grow with its children. Pair i joins the
/// router's interfaces i and i + 1.
void BM_EncapPickerOneRouter(benchmark::State& state)
{
    const bench::LoggingOff quiet;
    const auto count = static_cast<std::size_t>(state.range(0));
    framework::CScriptableCreator creator;
    auto* project = creator.CreateT<framework::CProject>();
    auto* router = creator.CreateT<core::CRouter>(project);
    std::vector<core::CNetworkEndpoint*> ifs;
    ifs.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        ifs.push_back(creator.CreateT<core::CIpv4If>(router));
    Picker::EndpointPairVec pairs;
    pairs.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        pairs.emplace_back(ifs[i], ifs[(i + 1) % count]);
    const CPluginPickers pickers;
    Picker::EndpointVecVec lists;
    lists.reserve(count);
    for (auto _ : state) {
        Picker::Instance().MplsEncapPicker(pairs, lists);
        benchmark::DoNotOptimize(lists.data());
        state.PauseTiming();
        lists.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * count));
    project->MarkDelete();
    framework::CScriptable::PurgeDeleted();
}
BENCHMARK(BM_EncapPickerOneRouter)->Apply(bench::ScaledSizes);

/// The floor: the same pairs walked once through the model, each endpoint's
/// own object read (its handle, and the object found live again by it, as a
/// walk that yields must), each pair given the list the pickers would give,
/// without asking anything.
void BM_WalkPairsWithoutPicking(benchmark::State& state)
{
    const bench::LoggingOff quiet;
    CPickerPairs fx(static_cast<std::size_t>(state.range(0)));
    Picker::EndpointVecVec lists;
    lists.reserve(fx.m_pairs.size());
    for (auto _ : state) {
        Picker::EndpointVec list;
        for (std::size_t i = 0; i < fx.m_pairs.size(); ++i) {
            list.clear();
            for (core::CNetworkEndpoint* end : {fx.m_pairs[i].first, fx.m_pairs[i].second})
                benchmark::DoNotOptimize(kelvane::FindLiveObject<framework::CScriptable>(end->GetObjectHandle()));
            if (CPickerPairs::IsVpnPair(i))
                list.push_back(fx.m_pairs[i].first);
            list.push_back(fx.m_pairs[i].second);
            lists.push_back(list);
        }
        benchmark::DoNotOptimize(lists.data());
        state.PauseTiming();
        lists.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * fx.m_pairs.size()));
}
BENCHMARK(BM_WalkPairsWithoutPicking)->Apply(bench::ScaledSizes);

void BM_RouteDistinguisherPack(benchmark::State& state)
{
    const std::vector<std::string> texts = {"65000:100", "192.168.1.1:7", "100:1, 10.1.1.1:7,200:3",
                                            "4294967295:4294967295"};
    kelvane::CMplsTrafficBindingUtility& utility = kelvane::CMplsTrafficBindingUtility::Instance();
    std::vector<kelvane::CMplsTrafficBindingUtility::RoutePart> parts;
    uint8_t bytes[8];
    for (auto _ : state) {
        for (const std::string& text : texts) {
            parts.clear();
            utility.ParseVPNRoute(parts, text);
            benchmark::DoNotOptimize(utility.WriteVpnInfo(bytes, parts));
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * texts.size()));
}
BENCHMARK(BM_RouteDistinguisherPack);

} // namespace
