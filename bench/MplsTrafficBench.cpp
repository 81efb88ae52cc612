// MPLS traffic paths: a run of the default encapsulation picker over 10,000
// endpoint pairs (without VPN, one tunnel picker registered), and the parse
// and pack of route-distinguisher texts. Items are pairs (texts).

#include "mpls/MplsDefaultEncapPicker.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/Ipv4If.h"
#include "core/Router.h"
#include "framework/Logger.h"
#include "framework/Scriptable.h"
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
