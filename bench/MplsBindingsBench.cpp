// The MPLS bindings at scale, each beside a floor measured in the same run:
// static binding and unbinding of every interface against creating them
// (also with every interface on one router, with the router's only IP
// interface IPv6, and the first bind of fresh interfaces alone), a label notification into the interface map against
// decoding it alone, the bindings summary against one plain walk of the same
// entries, and the update command against sending its requests alone. Items
// are interfaces (records, entries).

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "../tests/support/TestRouterConfig.h"
#include "BenchSupport.h"
#include "core/EmulatedIf.h"
#include "core/Ipv4If.h"
#include "core/Ipv6If.h"
#include "core/MplsIf.h"
#include "core/Port.h"
#include "core/Router.h"
#include "core/RpcManager.h"
#include "framework/Scriptable.h"
#include "ilmsg/Requests.h"
#include "ilmsg/StatsNotifications.h"
#include "frame/LiveObject.h"
#include "molbus/Message.h"
#include "mpls/MplsInterfaceMapHandler.h"
#include "mpls/MplsResultsHandler.h"
#include "mpls/MplsStaticLabelHandler.h"
#include "mpls/UpdateMplsBindingsCommand.h"
#include "mpls/ViewMplsBindingsSummaryCommand.h"

namespace {

using namespace zel;
using kelvane::CMplsInterfaceMapHandler;
using zel::test::CTestRouterConfig;

/// Ten interfaces per router, each router on a port of its own: 100,000
/// interfaces make 10,000 ports.
constexpr std::size_t IFS_PER_ROUTER = 10;
/// Labels per interface in a notification record.
constexpr std::size_t LABELS_PER_IF = 4;

/// Routers, each on an online port of its own with a router configuration, a
/// primary IPv4 interface over Ethernet and `ifsPerRouter` MPLS interfaces
/// with static labels; optionally every MPLS interface entered into the
/// interface map.
class CBindingsProject {
public:
    CBindingsProject(std::size_t interfaces, bool mapped, std::size_t ifsPerRouter = IFS_PER_ROUTER)
        : m_ifsPerRouter(ifsPerRouter)
    {
        CTestRouterConfig::GetMetaClassStatic();
        m_project = m_creator.CreateT<framework::CProject>();
        for (std::size_t r = 0; r * ifsPerRouter < interfaces; ++r) {
            auto* port = m_creator.CreateT<core::CPort>(m_project);
            port->SetName("Port " + std::to_string(r + 1));
            port->SetOnline(true);
            core::CRouter* router = AddRouter(port);
            m_creator.CreateT<CTestRouterConfig>(router)->SetFecTextForTest("FEC ");
            for (std::size_t i = 0; i < ifsPerRouter && m_mplsIfs.size() < interfaces; ++i)
                AddStaticIf(router);
            m_ports.push_back(port);
            m_routers.push_back(router);
        }
        // As a protocol takes the interfaces over: once they all exist.
        m_mapped = mapped;
        for (std::size_t i = 0; i < m_mplsIfs.size() && mapped; ++i)
            CMplsInterfaceMapHandler::Instance().InsertInstanceMapEntry(
                m_mplsIfs[i]->GetObjectHandle(), m_mplsIfs[i]->GetParent()->GetObjectT<CTestRouterConfig>());
    }
    ~CBindingsProject()
    {
        if (m_mapped)
            for (core::CMplsIf* mplsIf : m_mplsIfs)
                CMplsInterfaceMapHandler::Instance().EraseInstanceMapEntry(mplsIf->GetObjectHandle());
        m_project->MarkDelete();
        framework::CScriptable::PurgeDeleted();
    }
    CBindingsProject(const CBindingsProject&) = delete;
    CBindingsProject& operator=(const CBindingsProject&) = delete;

    /// A router on the port, its primary IPv4 interface stacked on Ethernet.
    core::CRouter* AddRouter(core::CPort* port) { return AddRouterOver<core::CIpv4If>(port); }

    /// A router on the port, its primary (and only) IP interface of class
    /// TIpIf stacked on Ethernet.
    template <class TIpIf>
    core::CRouter* AddRouterOver(core::CPort* port)
    {
        auto* router = m_creator.CreateT<core::CRouter>(m_project);
        router->AddObject(*port, framework::RelationType(core::REL_AFFILIATED_PORT));
        auto* ip = m_creator.CreateT<TIpIf>(router);
        auto* eth = m_creator.CreateT<core::CEmulatedIf>(router);
        ip->AddObject(*eth, framework::RelationType(core::REL_STACKED_ON));
        router->AddObject(*ip, framework::RelationType(core::REL_PRIMARY_IF));
        return router;
    }

    /// An MPLS interface as the static binding command leaves it.
    core::CMplsIf* AddStaticIf(core::CRouter* router)
    {
        auto* mplsIf = m_creator.CreateT<core::CMplsIf>(router);
        mplsIf->SetLabelResolver("Static");
        m_mplsIfs.push_back(mplsIf);
        return mplsIf;
    }

    /// The handles with the routers interleaved: the first interface of every
    /// router, then the second of every router, and so on.
    std::vector<uint32_t> InterleavedHandles() const
    {
        std::vector<uint32_t> handles;
        handles.reserve(m_mplsIfs.size());
        for (std::size_t i = 0; i < m_ifsPerRouter; ++i)
            for (std::size_t at = i; at < m_mplsIfs.size(); at += m_ifsPerRouter)
                handles.push_back(m_mplsIfs[at]->GetObjectHandle());
        return handles;
    }

    framework::CProject* m_project = nullptr;
    std::vector<core::CPort*> m_ports;
    std::vector<core::CRouter*> m_routers;
    std::vector<core::CMplsIf*> m_mplsIfs;

private:
    framework::CScriptableCreator m_creator;
    std::size_t m_ifsPerRouter;
    bool m_mapped = false;
};

// --- static binding -----------------------------------------------------------------

/// A stream from `from`'s IPv4 interface over Ethernet to an IPv4 interface
/// of `to`, bound through one MPLS interface after another with the rebuild
/// flag, as traffic generation binds it.
class CStaticStream {
public:
    CStaticStream(core::CRouter* from, core::CRouter* to)
    {
        framework::CScriptableCreator creator;
        auto* srcIpv4 = creator.CreateT<core::CIpv4If>(from);
        m_srcEth = creator.CreateT<core::CEmulatedIf>(from);
        m_src = {srcIpv4, m_srcEth};
        m_dstIpv4 = creator.CreateT<core::CIpv4If>(to);
        m_dst = {m_dstIpv4};
        m_request = {&m_src, &m_dst, nullptr, &m_ifStack, &m_position, &m_index, &m_endpointStack, &m_routerIfStack,
                     true,   false};
    }

    bool Bind(core::CMplsIf* mplsIf)
    {
        m_ifStack.assign(1, m_srcEth);
        m_endpointStack.assign(1, m_dstIpv4);
        m_request.encapsulator = mplsIf;
        return kelvane::CMplsStaticLabelHandler::Instance().Bind(m_request);
    }
    static void UnbindAll(const std::vector<core::CMplsIf*>& mplsIfs)
    {
        for (core::CMplsIf* mplsIf : mplsIfs)
            kelvane::CMplsStaticLabelHandler::Instance().ForceUnbind(mplsIf);
    }

private:
    core::CEmulatedIf* m_srcEth = nullptr;
    core::CIpv4If* m_dstIpv4 = nullptr;
    core::CIBinder::EndpointVec m_src, m_dst, m_endpointStack;
    core::CIBinder::InterfaceVec m_ifStack, m_routerIfStack;
    uint8_t m_position = 0;
    uint8_t m_index = 0;
    core::CIBinder::BindInfo m_request;
};

/// Every interface bound into one stream, one by one, then every one unbound.
void BindAndUnbindEach(benchmark::State& state, const CBindingsProject& fx, CStaticStream& stream)
{
    for (auto _ : state) {
        for (core::CMplsIf* mplsIf : fx.m_mplsIfs)
            benchmark::DoNotOptimize(stream.Bind(mplsIf));
        CStaticStream::UnbindAll(fx.m_mplsIfs);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * fx.m_mplsIfs.size()));
}

/// Ten interfaces on each router; the stream runs between two interfaces of
/// a router of its own.
void BM_StaticBindAndUnbind(benchmark::State& state)
{
    const bench::LoggingOff quiet;
    CBindingsProject fx(static_cast<std::size_t>(state.range(0)), false);
    core::CRouter* host = fx.AddRouter(fx.m_ports.front());
    CStaticStream stream(host, host);
    BindAndUnbindEach(state, fx, stream);
}
BENCHMARK(BM_StaticBindAndUnbind)->Apply(bench::ScaledSizes);

/// Every interface on one router, the stream's destination among its
/// children: a bind's look-ups on that router (its VPN site, its primary
/// interface) must not grow with the router's children.
void BM_StaticBindAndUnbindOneRouter(benchmark::State& state)
{
    const bench::LoggingOff quiet;
    const auto interfaces = static_cast<std::size_t>(state.range(0));
    CBindingsProject fx(interfaces, false, interfaces);
    CStaticStream stream(fx.AddRouter(fx.m_ports.front()), fx.m_routers.front());
    BindAndUnbindEach(state, fx, stream);
}
BENCHMARK(BM_StaticBindAndUnbindOneRouter)->Apply(bench::ScaledSizes);

/// Every interface on one router whose only IP interface is IPv6, bound with
/// the rebuild flag: the bind's look-up of the router's IP interface (IPv4
/// first, then IPv6) must not grow with the router's children.
void BM_StaticRebuildBindOneRouterIpv6Only(benchmark::State& state)
{
    const bench::LoggingOff quiet;
    const auto interfaces = static_cast<std::size_t>(state.range(0));
    CBindingsProject fx(0, false);
    fx.m_ports.push_back(framework::CScriptableCreator().CreateT<core::CPort>(fx.m_project));
    core::CRouter* router = fx.AddRouterOver<core::CIpv6If>(fx.m_ports.front());
    for (std::size_t i = 0; i < interfaces; ++i)
        fx.AddStaticIf(router);
    core::CRouter* host = fx.AddRouter(fx.m_ports.front());
    CStaticStream stream(host, host);
    BindAndUnbindEach(state, fx, stream);
}
BENCHMARK(BM_StaticRebuildBindOneRouterIpv6Only)->Apply(bench::ScaledSizes);

/// The first bind of every interface, each with no helper yet: every
/// iteration binds a fresh project's interfaces once. The project is built,
/// unbound and deleted outside the timing.
void BM_StaticBindFirstPass(benchmark::State& state)
{
    const bench::LoggingOff quiet;
    const auto interfaces = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        {
            CBindingsProject fx(interfaces, false);
            core::CRouter* host = fx.AddRouter(fx.m_ports.front());
            CStaticStream stream(host, host);
            state.ResumeTiming();
            for (core::CMplsIf* mplsIf : fx.m_mplsIfs)
                benchmark::DoNotOptimize(stream.Bind(mplsIf));
            state.PauseTiming();
            CStaticStream::UnbindAll(fx.m_mplsIfs);
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * interfaces));
}
BENCHMARK(BM_StaticBindFirstPass)->Apply(bench::ScaledSizes);

/// The floor: the same interfaces created on the same routers.
void BM_CreateStaticInterfaces(benchmark::State& state)
{
    const bench::LoggingOff quiet;
    const auto interfaces = static_cast<std::size_t>(state.range(0));
    CBindingsProject fx(0, false);
    fx.m_ports.push_back(framework::CScriptableCreator().CreateT<core::CPort>(fx.m_project));
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<core::CRouter*> routers;
        for (std::size_t r = 0; r * IFS_PER_ROUTER < interfaces; ++r)
            routers.push_back(fx.AddRouter(fx.m_ports.front()));
        fx.m_mplsIfs.clear();
        fx.m_mplsIfs.reserve(interfaces);
        state.ResumeTiming();
        for (std::size_t i = 0; i < interfaces; ++i)
            fx.AddStaticIf(routers[i / IFS_PER_ROUTER]);
        state.PauseTiming();
        for (core::CRouter* router : routers)
            router->MarkDelete();
        framework::CScriptable::PurgeDeleted();
        state.ResumeTiming();
    }
    fx.m_mplsIfs.clear();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * interfaces));
}
BENCHMARK(BM_CreateStaticInterfaces)->Apply(bench::ScaledSizes);

// --- label notification ---------------------------------------------------------------

/// One record per interface, all labels resolved, bound.
molbus::Message LabelNotification(const CBindingsProject& fx)
{
    std::vector<kelvane::ngc_1_bll::LabelInfo_t> records(fx.m_mplsIfs.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        records[i].interfaceId = fx.m_mplsIfs[i]->GetObjectHandle();
        records[i].totalNumLabels = LABELS_PER_IF;
        records[i].interfaceBound = true;
        for (std::size_t l = 0; l < LABELS_PER_IF; ++l)
            records[i].labels.push_back(static_cast<uint32_t>(16 + i * LABELS_PER_IF + l) & 0xFFFFF);
    }
    molbus::Message msg;
    kelvane::ngc_1_bll::EncodeLabelInfo(msg, 0, records);
    return msg;
}

void BM_LabelNotificationIntoMap(benchmark::State& state)
{
    const bench::LoggingOff quiet;
    CBindingsProject fx(static_cast<std::size_t>(state.range(0)), true);
    molbus::Message msg = LabelNotification(fx);
    kelvane::CMplsResultsHandler& handler = kelvane::CMplsResultsHandler::Instance();
    for (auto _ : state)
        handler.MplsResultsHandler(0, &msg, nullptr);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * fx.m_mplsIfs.size()));
}
BENCHMARK(BM_LabelNotificationIntoMap)->Apply(bench::ScaledSizes);

/// The floor: the same notification decoded alone.
void BM_DecodeLabelNotification(benchmark::State& state)
{
    const bench::LoggingOff quiet;
    CBindingsProject fx(static_cast<std::size_t>(state.range(0)), false);
    const molbus::Message msg = LabelNotification(fx);
    for (auto _ : state) {
        std::vector<kelvane::ngc_1_bll::LabelInfo_t> records;
        kelvane::ngc_1_bll::DecodeLabelInfo(msg, records);
        benchmark::DoNotOptimize(records.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * fx.m_mplsIfs.size()));
}
BENCHMARK(BM_DecodeLabelNotification)->Apply(bench::ScaledSizes);

// --- bindings summary -------------------------------------------------------------------

/// The counts a notification leaves: every tenth interface with a label unresolved.
void ReportLabels(const CBindingsProject& fx)
{
    for (std::size_t i = 0; i < fx.m_mplsIfs.size(); ++i)
        CMplsInterfaceMapHandler::Instance().UpdateInterfaceStats(fx.m_mplsIfs[i]->GetObjectHandle(),
                                                                 LABELS_PER_IF, i % 10 == 0 ? 1 : 0, true);
}

void BM_BindingsSummary(benchmark::State& state)
{
    const bench::LoggingOff quiet;
    CBindingsProject fx(static_cast<std::size_t>(state.range(0)), true);
    ReportLabels(fx);
    auto* command = framework::CScriptableCreator().CreateT<kelvane::CViewMplsBindingsSummaryCommand>(fx.m_project);
    for (auto _ : state) {
        CMplsInterfaceMapHandler::Instance().RetrieveMplsBindingsSummary(
            command->GetProtocolList(), command->GetInterfaceList(), command->GetResolvedList(),
            command->GetReportList());
        state.PauseTiming();
        command->GetProtocolList().Clear();
        command->GetInterfaceList().Clear();
        command->GetResolvedList().Clear();
        command->GetReportList().Clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * fx.m_mplsIfs.size()));
}
BENCHMARK(BM_BindingsSummary)->Apply(bench::ScaledSizes);

/// The floor: the same entries, kept in a map of the same shape, walked once;
/// each entry's session is looked up, its FEC text asked and its report built
/// into plain vectors.
void BM_WalkSummaryEntries(benchmark::State& state)
{
    const bench::LoggingOff quiet;
    CBindingsProject fx(static_cast<std::size_t>(state.range(0)), false);
    struct Entry {
        framework::ObjectHandle session;
        uint32_t totalLabels;
        uint32_t unresolvedLabels;
        bool bound;
    };
    std::map<uint32_t, Entry> entries;
    for (std::size_t i = 0; i < fx.m_mplsIfs.size(); ++i) {
        const framework::CScriptable* config = fx.m_mplsIfs[i]->GetParent()->GetObjectT<CTestRouterConfig>();
        entries.emplace(fx.m_mplsIfs[i]->GetObjectHandle(),
                        Entry{config->GetObjectHandle(), LABELS_PER_IF, i % 10 == 0 ? 1u : 0u, true});
    }
    std::vector<uint32_t> protocols, interfaces;
    std::vector<bool> resolved;
    std::vector<std::string> reports;
    for (auto _ : state) {
        protocols.reserve(entries.size());
        interfaces.reserve(entries.size());
        resolved.reserve(entries.size());
        reports.reserve(entries.size());
        for (const auto& [handle, entry] : entries) {
            auto* session = kelvane::FindLiveObject<kelvane::CRouterConfig>(entry.session);
            interfaces.push_back(handle);
            protocols.push_back(session->GetObjectHandle());
            resolved.push_back(entry.unresolvedLabels == 0);
            std::string report = session->GetFecInfo(handle);
            report += '\t';
            report += std::to_string(entry.totalLabels);
            report += '\t';
            report += std::to_string(entry.totalLabels - entry.unresolvedLabels);
            report += '\t';
            report += entry.bound ? "Yes" : "No";
            reports.push_back(std::move(report));
        }
        benchmark::DoNotOptimize(reports.data());
        state.PauseTiming();
        protocols.clear();
        interfaces.clear();
        resolved.clear();
        reports.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * entries.size()));
}
BENCHMARK(BM_WalkSummaryEntries)->Apply(bench::ScaledSizes);

// --- update bindings ---------------------------------------------------------------------

/// The interfaces in an order that mixes their routers, so that no port's
/// interfaces come together.
void BM_UpdateMplsBindings(benchmark::State& state)
{
    const bench::LoggingOff quiet;
    CBindingsProject fx(static_cast<std::size_t>(state.range(0)), true);
    const std::vector<uint32_t> handles = fx.InterleavedHandles();
    for (auto _ : state)
        benchmark::DoNotOptimize(kelvane::CUpdateMplsBindingsCommand::UpdateMplsBindings(handles, false));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * handles.size()));
}
BENCHMARK(BM_UpdateMplsBindings)->Apply(bench::ScaledSizes);

/// The floor: each port's request, with its interfaces, sent alone.
void BM_SendUpdateRequests(benchmark::State& state)
{
    const bench::LoggingOff quiet;
    CBindingsProject fx(static_cast<std::size_t>(state.range(0)), false);
    std::vector<std::vector<uint32_t>> byPort(fx.m_ports.size());
    for (std::size_t i = 0; i < fx.m_mplsIfs.size(); ++i)
        byPort[i / IFS_PER_ROUTER].push_back(fx.m_mplsIfs[i]->GetObjectHandle());
    for (auto _ : state) {
        for (std::size_t p = 0; p < byPort.size(); ++p) {
            molbus::Message request;
            molbus::Message reply;
            kelvane::ngc_1_bll::EncodeSendInterfaceToGenerator(request, byPort[p], false, true);
            benchmark::DoNotOptimize(core::CRpcManager::Instance().SendSyncMessage(*fx.m_ports[p], request, reply, 0));
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * fx.m_mplsIfs.size()));
}
BENCHMARK(BM_SendUpdateRequests)->Apply(bench::ScaledSizes);

} // namespace
