// The sweep over the plug-in's notification callbacks and the protocol
// simulator: each runs with a port, a router, a router configuration or an
// MPLS interface deleted at its first send or call out (a per-protocol
// virtual, a result delegate, a property set whose change delegates run),
// then at its second, and so on, freed or left marked deleted. Each must
// read nothing it freed (the sanitizers check) and still serve the objects
// that remain, those after the deleted one among them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../control/ProtocolSimulatorDouble.h"
#include "SweepSupport.h"
#include "control/AsyncResultManager.h"
#include "control/KelILSimulator.h"
#include "core/MplsIf.h"
#include "core/RpcManager.h"
#include "core/RpcTransport.h"
#include "ilmsg/Requests.h"
#include "ilmsg/ResultRecords.h"
#include "ilmsg/StatsNotifications.h"
#include "ilmsg/WireCodec.h"
#include "molbus/Message.h"
#include "mpls/MplsResultsHandler.h"

namespace zel::kelvane::test {
namespace {

class StateNotificationSweep : public ::testing::TestWithParam<SweepRow> {};

// A state notification from the first port of a group of three, one entry
// for each port's configuration: each entry's state update is the
// configuration's own code, which may delete any object.
//
// Catches the dispatch reading a configuration or the sending port that an
// earlier entry's state update freed, and stopping at an entry whose
// configuration went in place of updating those after it.
TEST_P(StateNotificationSweep, UpdatesEveryConfigurationThatRemains)
{
    const auto [victim, at] = GetParam();
    const size_t runs = FreeEachPointInTurnForTest(at, [&](CFreePointForTest& hook) {
        CSweepProject project(EnumGroups::ONE_GROUP);
        CProtocolAsyncResultsHandler& handler = CProtocolAsyncResultsHandler::Instance();
        core::CPort* sender = project.Live<core::CPort>(EnumVictim::PORT_A);
        handler.SetRegisterStateResult(ProtocolOf(ProtocolKind::Bgp).bits, NGC_STACK, sender, true);
        handler.RegisterStateResult(sender);
        std::vector<kelvane_1_bll::RoutingResult_t> entries;
        for (framework::ObjectHandle config : project.Configs())
            entries.push_back({config, 0, {CRouterConfig::PROTOCOL_UP}});
        molbus::Message notification;
        kelvane_1_bll::EncodeStateNotification(notification, "ngc_1", entries);
        hook.Arm(project.Handle(victim));
        EXPECT_EQ(core::CRpcTransport::Instance().PushNotificationForTest(*sender, notification), 1u);
        hook.Disarm();

        // Once the sender is gone the rest of its notification is dropped;
        // a configuration whose router or port went is served by no port.
        if (!project.Live<core::CPort>(EnumVictim::PORT_A))
            return;
        for (int i = 0; i < EACH; ++i) {
            const auto* config = project.Live<CSweepRouterConfig>(Victim(EnumVictim::CONFIG_A, i));
            if (config && project.Live<core::CRouter>(Victim(EnumVictim::ROUTER_A, i)) &&
                project.Live<core::CPort>(Victim(EnumVictim::PORT_A, i))) {
                EXPECT_EQ(config->GetUpdatesForTest().size(), 1u) << "configuration " << i + 1;
            }
        }
    });
    EXPECT_GT(runs, 0u);
}

INSTANTIATE_TEST_SUITE_P(Sweep, StateNotificationSweep, SweepRows(PROJECT_OBJECTS, {EnumFreePoint::CALL_OUT}),
                         SweepRowName);

/// A per-protocol plug-in's result delegate: it counts its calls, and its
/// code may delete any object.
struct CCountingResultDelegate {
    void OnResults(ProtocolResultVecStruct&, framework::CScriptableCreator&, double)
    {
        ++calls;
        framework::CCallOutForTest::CallOut();
    }
    CProtocolAsyncResultsHandler::ResultDelegate Delegate()
    {
        return CProtocolAsyncResultsHandler::ResultDelegate(
            fastdelegate::MakeDelegate(this, &CCountingResultDelegate::OnResults));
    }
    int calls = 0;
};

class StatsNotificationSweep : public ::testing::TestWithParam<SweepRow> {};

// A statistics notification from the first port of a group of three with
// BGP, IS-IS and OSPFv2 results of each port's configuration: three result
// delegates, one for each flag.
//
// Catches the dispatch reading the sending port or a configuration after a
// delegate freed it, and a delegate left out after an earlier one deleted
// an object.
TEST_P(StatsNotificationSweep, CallsEveryDelegate)
{
    const auto [victim, at] = GetParam();
    const ProtocolKind kinds[] = {ProtocolKind::Bgp, ProtocolKind::Isis, ProtocolKind::Ospfv2};
    const size_t runs = FreeEachPointInTurnForTest(at, [&](CFreePointForTest& hook) {
        CSweepProject project(EnumGroups::ONE_GROUP);
        CProtocolAsyncResultsHandler& handler = CProtocolAsyncResultsHandler::Instance();
        core::CPort* sender = project.Live<core::CPort>(EnumVictim::PORT_A);
        handler.RegisterStatsResult(ProtocolOf(ProtocolKind::Bgp).bits, NGC_STACK, sender, true);
        CCountingResultDelegate delegates[std::size(kinds)];
        for (size_t k = 0; k < std::size(kinds); ++k)
            handler.RegisterAsyncResultHandler(static_cast<int>(ProtocolOf(kinds[k]).resultFlag),
                                               delegates[k].Delegate());
        ngc_1_bll::NgcStatsNotification_t element;
        for (framework::ObjectHandle config : project.Configs()) {
            const kelvane_1_bll::RoutingResult_t head{config, 0, {}};
            element.bgpResults.push_back({});
            element.bgpResults.back().RoutingResult = head;
            element.isisResults.push_back({});
            element.isisResults.back().RoutingResult = head;
            element.ospfv2Results.push_back({});
            element.ospfv2Results.back().RoutingResult = head;
        }
        molbus::Message notification;
        ngc_1_bll::EncodeStatsNotification(notification, {element});
        hook.Arm(project.Handle(victim));
        EXPECT_EQ(core::CRpcTransport::Instance().PushNotificationForTest(*sender, notification), 1u);
        hook.Disarm();
        for (size_t k = 0; k < std::size(kinds); ++k) {
            EXPECT_EQ(delegates[k].calls, 1) << "delegate " << k + 1;
        }
    });
    EXPECT_GT(runs, 0u);
}

INSTANTIATE_TEST_SUITE_P(Sweep, StatsNotificationSweep, SweepRows(PROJECT_OBJECTS, {EnumFreePoint::CALL_OUT}),
                         SweepRowName);

class LabelNotificationSweep : public ::testing::TestWithParam<SweepRow> {};

// A label notification with a record of each port's MPLS interface, each
// with an unresolved label and bound: the handler sets each interface's
// resolve state (its change delegates run) and its bound state (the
// interface's own code).
//
// Catches the handler setting an interface's bound state after the change
// delegates of its resolve state freed it, stopping at an interface that
// went in place of serving those after it, and a sweep that misses either
// point of an interface.
TEST_P(LabelNotificationSweep, ServesEveryInterfaceThatRemains)
{
    const auto [victim, at] = GetParam();
    const size_t runs = FreeEachPointInTurnForTest(at, [&](CFreePointForTest& hook) {
        CSweepProject project;
        std::vector<ngc_1_bll::LabelInfo_t> records;
        for (framework::ObjectHandle mplsIf : project.MplsIfs())
            records.push_back({mplsIf, 2, 1, true, {16, 17}});
        molbus::Message notification;
        ngc_1_bll::EncodeLabelInfo(notification, molbus::Message::REQUEST, records);
        notification.set_request_name("ngc_1.InterfaceLabelNotification");
        hook.Arm(project.Handle(victim));
        CMplsResultsHandler::Instance().MplsResultsHandler(0, &notification, nullptr);
        hook.Disarm();
        for (int i = 0; i < EACH; ++i) {
            if (const auto* mplsIf = project.Live<core::CMplsIf>(Victim(EnumVictim::MPLS_IF_A, i))) {
                EXPECT_NE(mplsIf->GetLabelResolveState(), 0) << "interface " << i + 1;
                EXPECT_TRUE(mplsIf->GetInterfaceBound()) << "interface " << i + 1;
            }
        }
    });
    // Two points for each interface, its resolve state's and its bound state's.
    EXPECT_EQ(runs, 2u * EACH);
}

INSTANTIATE_TEST_SUITE_P(Sweep, LabelNotificationSweep, SweepRows(PROJECT_OBJECTS, {EnumFreePoint::CALL_OUT}),
                         SweepRowName);

/// The protocol simulator of a run, in simulation mode: every port of the
/// project added, each subscribed to state and statistics, the simulator
/// put back as it was when the run ends.
class CSimulatorRun {
public:
    explicit CSimulatorRun(CSweepProject& project) : m_saved(CKelILSimulator::Instance())
    {
        framework::CZelSystem::Instance().SetInSimulationMode(true);
        CKelILSimulator& simulator = CKelILSimulator::Instance();
        simulator.SetProtocolSimulator(&m_double);
        simulator.Initialize();
        CProtocolAsyncResultsHandler& handler = CProtocolAsyncResultsHandler::Instance();
        m_delegate.calls = 0;
        handler.RegisterAsyncResultHandler(static_cast<int>(ProtocolOf(ProtocolKind::Bgp).resultFlag),
                                           m_delegate.Delegate());
        for (framework::ObjectHandle handle : project.Ports()) {
            core::CPort* port = FindLiveObject<core::CPort>(handle);
            simulator.AddPort(port);
            handler.SetRegisterStateResult(ProtocolOf(ProtocolKind::Bgp).bits, NGC_STACK, port, true);
            handler.RegisterStateResult(port);
            handler.RegisterStatsResult(ProtocolOf(ProtocolKind::Bgp).bits, NGC_STACK, port, true);
        }
        m_double.m_lastStates = {CRouterConfig::PROTOCOL_UP};
        m_double.m_statsFiller = [](std::vector<molbus::Tm_prenamed_struct*>& s, std::uint32_t handle) {
            ngc_1_bll::NgcStatsNotification_t section;
            section.bgpResults.push_back({});
            section.bgpResults.back().RoutingResult = {handle, 0, {CRouterConfig::PROTOCOL_UP}};
            WriteRecord(section, *s[0]);
        };
    }
    ~CSimulatorRun()
    {
        CKelILSimulator::Instance() = m_saved;
        framework::CZelSystem::Instance().SetInSimulationMode(false);
    }
    CSimulatorRun(const CSimulatorRun&) = delete;
    CSimulatorRun& operator=(const CSimulatorRun&) = delete;

    zel::test::CProtocolSimulatorDouble& Double() { return m_double; }
    /// Whether a fill operation was handed the port, by address (a freed one is not read).
    bool Filled(const core::CPort* port) const
    {
        const auto& fills = m_double.m_stateFills.empty() ? m_double.m_statsFills : m_double.m_stateFills;
        return std::any_of(fills.begin(), fills.end(), [port](const auto& fill) { return fill.port == port; });
    }

private:
    CKelILSimulator m_saved;
    zel::test::CProtocolSimulatorDouble m_double;
    CCountingResultDelegate m_delegate;
};

struct SimulatorSendRow {
    const char* name;
    /// The call, for the first port's configuration.
    void (*send)(CSimulatorRun& run, framework::ObjectHandle config);
    /// Whether the call fills records (else it lists routers).
    bool fills;
};

const SimulatorSendRow s_simulatorSends[] = {
    {"SendRouterState", [](CSimulatorRun&, framework::ObjectHandle config) {
         CKelILSimulator::Instance().SendRouterState(config);
     }, true},
    {"SendRouterStats", [](CSimulatorRun&, framework::ObjectHandle config) {
         CKelILSimulator::Instance().SendRouterStats(config);
     }, true},
    {"SetRouterState", [](CSimulatorRun&, framework::ObjectHandle config) {
         CKelILSimulator::Instance().SetRouterState(config, CRouterConfig::PROTOCOL_UP);
     }, true},
    {"UpdateRouterList", [](CSimulatorRun& run, framework::ObjectHandle) { run.Double().UpdateRouterList(); }, false},
};

class SimulatorSendSweep : public ::testing::TestWithParam<std::tuple<SimulatorSendRow, EnumVictim, FreeAt>> {};

// A harness's calls of the simulator over the project's three ports: the
// protocol simulator fills each port's state or statistics record (its own
// code), the simulator sends it from the port, and the plug-in dispatches
// it (a state update, a result delegate); the router list asks each port's
// routers. Each of these may delete any object.
//
// Catches the simulator handing a port that went to a fill operation or
// sending from it, and stopping at it in place of serving the ports after it.
TEST_P(SimulatorSendSweep, ServesEveryPortThatRemains)
{
    const auto [row, victim, at] = GetParam();
    const size_t runs = FreeEachPointInTurnForTest(at, [&](CFreePointForTest& hook) {
        CSweepProject project;
        CSimulatorRun run(project);
        std::vector<const core::CPort*> ports;
        for (framework::ObjectHandle handle : project.Ports())
            ports.push_back(FindLiveObject<core::CPort>(handle));
        hook.Arm(project.Handle(victim));
        row.send(run, project.Handle(EnumVictim::CONFIG_A));
        hook.Disarm();
        for (int i = 0; i < EACH; ++i) {
            if (!FindLiveObject<core::CPort>(project.Ports()[i]))
                continue;
            if (row.fills) {
                EXPECT_TRUE(run.Filled(ports[i])) << "Port " << i + 1;
            } else if (const auto* router = project.Live<core::CRouter>(Victim(EnumVictim::ROUTER_A, i))) {
                const auto& added = run.Double().m_addedRouters;
                EXPECT_NE(std::find(added.begin(), added.end(), router->GetObjectHandle()), added.end())
                    << "Router " << i + 1;
            }
        }
    });
    EXPECT_GT(runs, 0u);
}

INSTANTIATE_TEST_SUITE_P(Sweep, SimulatorSendSweep,
                         ::testing::Combine(::testing::ValuesIn(s_simulatorSends), ::testing::ValuesIn(PROJECT_OBJECTS),
                                            ::testing::ValuesIn(Columns({EnumFreePoint::CALL_OUT}))),
                         [](const auto& info) { return RowName(info); });

struct SimulatorRequestRow {
    const char* name;
    const char* request;
    /// The "status" the answer carries, or null for a structure.
    const char* status;
    /// Whether the answer calls the protocol simulator (PerformEvent).
    bool callsOut;
};

// A request of each daemon interface, and each kind of answer: the plain
// one, a reconfiguration state, an event the protocol simulator performs.
const SimulatorRequestRow s_simulatorRequests[] = {
    {"NgcPerformEvent", "ngc_1.PerformEvent", "Success", true},
    {"BfdPerformEvent", "BFD_1.PerformEvent", "Success", true},
    {"PimReconfigurationState", "PIM_1.GetReconfigurationState", nullptr, false},
    {"NgsReconfigurationState", "ngs_1.GetReconfigurationState", nullptr, false},
    {"StpResetStackCounters", "STP_1.ResetStackCounters", "Success", false},
};

using SimulatorRequestParam = std::tuple<SimulatorRequestRow, EnumVictim, FreeAt>;

/// Every request at its sends; those that call the protocol simulator at its calls out too.
std::vector<SimulatorRequestParam> SimulatorRequestRows()
{
    std::vector<SimulatorRequestParam> rows;
    for (const SimulatorRequestRow& row : s_simulatorRequests)
        for (EnumVictim victim : PROJECT_OBJECTS)
            for (const FreeAt& at : Columns(row.callsOut ? SENDS_AND_CALL_OUTS : SENDS))
                rows.emplace_back(row, victim, at);
    return rows;
}

class SimulatorRequestSweep : public ::testing::TestWithParam<SimulatorRequestParam> {};

// A request to the first port in simulation mode, answered by the
// simulator's request handler of its interface.
//
// Catches the handler reading the protocol simulator's request, or a port,
// after the event it performs or the answer's send freed an object.
TEST_P(SimulatorRequestSweep, AnswersTheRequest)
{
    const auto [row, victim, at] = GetParam();
    const size_t runs = FreeEachPointInTurnForTest(at, [&](CFreePointForTest& hook) {
        CSweepProject project;
        CSimulatorRun run(project);
        const core::CPort* port = project.Live<core::CPort>(EnumVictim::PORT_A);
        molbus::Message request;
        request.set_request_name(row.request);
        molbus::Message reply;
        hook.Arm(project.Handle(victim));
        const int16_t result = core::CRpcManager::Instance().SendSyncMessage(*port, request, reply, 0);
        hook.Disarm();
        if (at.point == EnumFreePoint::SEND_FAILED && hook.Reached()) {
            EXPECT_LT(result, 0);
            return;
        }
        EXPECT_GE(result, 0);
        const molbus::Tm_value* status = reply.find_member(molbus::Message::BODY, "status");
        ASSERT_NE(status, nullptr);
        if (row.status) {
            EXPECT_EQ(status->as_string("status"), row.status);
        }
    });
    EXPECT_GT(runs, 0u);
}

INSTANTIATE_TEST_SUITE_P(Sweep, SimulatorRequestSweep, ::testing::ValuesIn(SimulatorRequestRows()),
                         [](const auto& info) { return RowName(info); });

} // namespace
} // namespace zel::kelvane::test
