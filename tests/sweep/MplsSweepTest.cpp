// The sweep over the MPLS commands and handlers that send, yield or call
// out: each runs with a port, a router, a router configuration or an MPLS
// interface deleted at its first send, yield or call out, then at its
// second, and so on, freed or left marked deleted. Each must read nothing it
// freed (the sanitizers check), end with its own result or error, and still
// serve the objects that remain, those after the deleted one among them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "CommandGuard.h"
#include "SweepSupport.h"
#include "core/ApplyContext.h"
#include "core/EmulatedIf.h"
#include "core/IBinder.h"
#include "core/IfManager.h"
#include "core/Ipv4If.h"
#include "core/MplsIf.h"
#include "core/NetworkEndpoint.h"
#include "core/RpcTransport.h"
#include "framework/Exceptions.h"
#include "framework/TaskManager.h"
#include "ilmsg/StatsNotifications.h"
#include "molbus/Message.h"
#include "mpls/INetworkInterfaceInfoHelper.h"
#include "mpls/LabelBindingGlobalConfig.h"
#include "mpls/MplsDefaultEncapPicker.h"
#include "mpls/MplsResultsHandler.h"
#include "mpls/MplsStaticLabelHandler.h"
#include "mpls/UpdateMplsBindingsCommand.h"
#include "mpls/ViewMplsBindingsCommand.h"
#include "mpls/ViewMplsBindingsSummaryCommand.h"
#include "mpls/WaitForMplsBindingsCommand.h"

namespace zel::kelvane::test {
namespace {

using testing::Contains;
using testing::Not;

constexpr const char* SEND_TO_GENERATOR = "ngc_1.SendInterfaceToGenerator";
constexpr const char* REQUEST_LABELS = "ngc_1.RequestLabeledNiNotification";
constexpr const char* SET_MODE = "ngc_1.SetLabelResolutionMode";
constexpr const char* GET_LABELS = "ngc_1.GetInterfaceLabels";

/// The GetInterfaceLabels reply for one interface, answering every port.
void ScriptLabels(uint32_t mplsIf)
{
    ngc_1_bll::LabelInfo_t record;
    record.interfaceId = mplsIf;
    record.totalNumLabels = 2;
    record.labels = {16, 17};
    molbus::Message reply;
    ngc_1_bll::EncodeLabelInfo(reply, molbus::Message::REPLY, {record});
    reply.set_request_name(GET_LABELS);
    core::CRpcTransport::Instance().SetReplyForTest(GET_LABELS, reply);
}

class UpdateSweep : public ::testing::TestWithParam<SweepRow> {};

// Catches the update reading a port (its name, for the failure line and the
// command's status) after that port's own send freed it, and a port freed
// during an earlier port's send that is still sent to.
TEST_P(UpdateSweep, EndsWithItsResultAndServesWhatRemains)
{
    const auto [victim, at] = GetParam();
    const size_t runs = FreeEachPointInTurnForTest(at, [&](CFreePointForTest& hook) {
        CSweepProject project;
        CommandGuard<CUpdateMplsBindingsCommand> command;
        command->GetInterfaceList().Assign(project.MplsIfs());
        const size_t sentBefore = core::CRpcManagerForTest::GetSent().size();
        hook.Arm(project.Handle(victim));
        const EnumEnd end = ExecuteToItsEnd(*command);
        hook.Disarm();
        if (EndsForAPortlessRouter(end, hook, victim))
            return;
        const bool succeeded = end == EnumEnd::RESULT;

        const auto* hooked = HookedSend(hook, sentBefore);
        if (at.point == EnumFreePoint::SEND_FAILED && hooked) {
            EXPECT_FALSE(succeeded);
            EXPECT_EQ(command->GetStatus(),
                      "Update Mpls Bindings failed on port(s): " + PortName(project, hooked->port));
        } else {
            EXPECT_TRUE(succeeded) << command->GetStatus();
        }
        for (int i = 0; i < EACH; ++i) {
            // A call out of the command's start may take the port's interface before it is grouped.
            const bool listed = at.point != EnumFreePoint::CALL_OUT ||
                                (project.Live<core::CMplsIf>(Victim(EnumVictim::MPLS_IF_A, i)) &&
                                 project.Live<CSweepRouterConfig>(Victim(EnumVictim::CONFIG_A, i)));
            const framework::ObjectHandle port = project.Ports()[i];
            if (listed && CSweepProject::LiveObject<core::CPort>(port)) {
                EXPECT_THAT(CSweepProject::SentTo(port), Contains(SEND_TO_GENERATOR)) << PortName(project, port);
            }
        }
    });
    EXPECT_GT(runs, 0u);
}

INSTANTIATE_TEST_SUITE_P(Sweep, UpdateSweep,
                         SweepRows(PROJECT_OBJECTS, SENDS_AND_CALL_OUTS),
                         SweepRowName);

/// The project's objects and the label-binding configuration, which the
/// label subscription reads.
std::vector<EnumVictim> WithLabelBindingConfig()
{
    std::vector<EnumVictim> victims = PROJECT_OBJECTS;
    victims.push_back(EnumVictim::LABEL_CONFIG);
    return victims;
}

class ApplySweep : public ::testing::TestWithParam<SweepRow> {};

// The project apply: the MPLS results handler subscribes each port to its
// label notifications and sets its label-resolution mode, then the routing
// sub-context registers each port for state notifications and reconfigures
// its five stacks, polling (and yielding) until each finishes.
//
// Catches the label subscription reading a port after its own sends or after
// an earlier port's sends freed it, stopping at a port an earlier port's
// sends deleted in place of subscribing the ports after it, or reading the
// label-binding configuration after a send freed it, and the routing apply
// reconfiguring a port its state registration freed, or querying a stack of
// a port that the previous stack's ReconfigureStack freed.
TEST_P(ApplySweep, EndsAndServesWhatRemains)
{
    CProtocolConfigHandler::Init();
    const auto [victim, at] = GetParam();
    const size_t runs = FreeEachPointInTurnForTest(at, [&](CFreePointForTest& hook) {
        CSweepProject project;
        for (framework::ObjectHandle handle : project.Ports()) {
            auto* port = CSweepProject::LiveObject<core::CPort>(handle);
            CProtocolAsyncResultsHandler::Instance().SetRegisterStateResult(ProtocolOf(ProtocolKind::Bgp).bits,
                                                                            NGC_STACK, port, true);
            // Two unfinished answers for the first port's ngc_1 stack: two yields.
            CProtocolConfigHandler::Instance().SetEstimatedReconfigTimeout(port, NGC_STACK, 5);
        }
        for (int i = 0; i < 2; ++i)
            core::CRpcTransport::Instance().PushReplyForTest(
                "ngc_1.GetReconfigurationState",
                zel::test::ReconfigStateReply("ngc_1", routingtypes_1_bll::ReconfigurationDaemonState_t::IN_PROGRESS));
        const size_t sentBefore = core::CRpcManagerForTest::GetSent().size();
        hook.Arm(project.Handle(victim));
        EXPECT_TRUE(core::ApplyContext::ApplyProject(project.Project()));
        hook.Disarm();

        const auto* hooked = HookedSend(hook, sentBefore);
        const framework::ObjectHandle failedPort =
            at.point == EnumFreePoint::SEND_FAILED && hooked ? hooked->port : framework::ObjectHandle{0};
        for (int i = 0; i < EACH; ++i) {
            const framework::ObjectHandle port = project.Ports()[i];
            if (port == failedPort || !CSweepProject::LiveObject<core::CPort>(port))
                continue;
            const std::vector<std::string> sent = CSweepProject::SentTo(port);
            if (!project.Live<core::CRouter>(Victim(EnumVictim::ROUTER_A, i)))
                continue;
            EXPECT_THAT(sent, Contains(REQUEST_LABELS)) << PortName(project, port);
            if (victim != EnumVictim::LABEL_CONFIG) {
                EXPECT_THAT(sent, Contains(SET_MODE)) << PortName(project, port);
            }
            EXPECT_THAT(sent, Contains("BFD_1.ReconfigureStack")) << PortName(project, port);
        }
    });
    EXPECT_GT(runs, 0u);
}

INSTANTIATE_TEST_SUITE_P(Sweep, ApplySweep,
                         SweepRows(WithLabelBindingConfig(), EVERY_POINT),
                         SweepRowName);

class ViewSweep : public ::testing::TestWithParam<SweepRow> {};

// The view of the first interface: one label request, and the protocol's
// FEC text of it.
//
// Catches the view reading its interface, the interface's router
// configuration or its port after the label request or the FEC text freed it.
TEST_P(ViewSweep, EndsWithItsResultOrError)
{
    const auto [victim, at] = GetParam();
    const size_t runs = FreeEachPointInTurnForTest(at, [&](CFreePointForTest& hook) {
        CSweepProject project;
        const framework::ObjectHandle mplsIf = project.Handle(EnumVictim::MPLS_IF_A);
        ScriptLabels(mplsIf);
        CommandGuard<CViewMplsBindingsCommand> command;
        command->SetProtocol(mplsIf);
        hook.Arm(project.Handle(victim));
        const EnumEnd end = ExecuteToItsEnd(*command);
        hook.Disarm();
        if (at.point == EnumFreePoint::SEND_FAILED && hook.Reached()) {
            EXPECT_EQ(end, EnumEnd::COMMAND_ERROR);
            EXPECT_EQ(command->GetStatus(), "View bindings messaging error");
            return;
        }
        // Before the request, the first interface's objects may go with the
        // command's start; the view then ends with its own error.
        if (at.point == EnumFreePoint::CALL_OUT && VictimIndex(victim) == 0 && end != EnumEnd::RESULT) {
            EXPECT_TRUE(end == EnumEnd::COMMAND_ERROR || EndsForAPortlessRouter(end, hook, victim))
                << command->GetStatus();
            return;
        }
        EXPECT_EQ(end, EnumEnd::RESULT) << command->GetStatus();
        EXPECT_THAT(command->GetLabels(), testing::HasSubstr("16  17  "));
    });
    if (at.point == EnumFreePoint::CALL_OUT) {
        EXPECT_GT(runs, 0u);
    } else {
        EXPECT_EQ(runs, 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Sweep, ViewSweep,
                         SweepRows(PROJECT_OBJECTS, SENDS_AND_CALL_OUTS),
                         SweepRowName);

/// What a forced static bind of the first router's interface takes: the
/// router's primary interface, which a static bind stacks the MPLS header
/// on, and a source stack and a destination under the project.
class CStaticBindEndpoints {
public:
    explicit CStaticBindEndpoints(CSweepProject& project)
    {
        framework::CScriptableCreator creator;
        auto* router = project.Live<core::CRouter>(EnumVictim::ROUTER_A);
        auto* routerIpv4 = creator.CreateT<core::CIpv4If>(router);
        auto* routerEth = creator.CreateT<core::CEmulatedIf>(router);
        routerIpv4->AddObject(*routerEth, framework::RelationType(core::REL_STACKED_ON));
        router->AddObject(*routerIpv4, framework::RelationType(core::REL_PRIMARY_IF));
        auto* srcIpv4 = creator.CreateT<core::CIpv4If>(&project.Project());
        auto* srcEth = creator.CreateT<core::CEmulatedIf>(&project.Project());
        m_src = {srcIpv4, srcEth};
        m_ifStack = {srcEth};
        m_destination = creator.CreateT<core::CIpv4If>(&project.Project());
        m_dst = {m_destination};
    }
    CStaticBindEndpoints(const CStaticBindEndpoints&) = delete;
    CStaticBindEndpoints& operator=(const CStaticBindEndpoints&) = delete;

    /// The request for the interface, whose resolver becomes the static binder's.
    core::CIBinder::BindInfo Request(core::CMplsIf& mplsIf)
    {
        mplsIf.SetLabelResolver("Static");
        return {&m_src, &m_dst, &mplsIf, &m_ifStack, &m_position, &m_index, &m_endpointStack, nullptr, false, true};
    }
    core::CIpv4If* Destination() const { return m_destination; }

private:
    core::CIBinder::EndpointVec m_src;
    core::CIBinder::EndpointVec m_dst;
    core::CIBinder::InterfaceVec m_ifStack;
    core::CIBinder::EndpointVec m_endpointStack;
    core::CIpv4If* m_destination = nullptr;
    uint8_t m_position = 0;
    uint8_t m_index = 0;
};

class HelperSweep : public ::testing::TestWithParam<SweepRow> {};

// The information helper's label request (Reset), then what traffic
// generation asks of the helper after it, and a forced static bind of its
// interface.
//
// Catches the helper, or the static binder's forced bind, calling the
// helper's router configuration after the label request freed it (the
// configuration must not be asked to release the interface once it is gone
// or marked deleted; the bind goes on as for an interface no protocol holds).
TEST_P(HelperSweep, ServesItsInterfaceWhileItRemains)
{
    const auto [victim, at] = GetParam();
    const size_t runs = FreeEachPointInTurnForTest(at, [&](CFreePointForTest& hook) {
        CSweepProject project;
        auto* mplsIf = project.Live<core::CMplsIf>(EnumVictim::MPLS_IF_A);
        auto* config = project.Live<CSweepRouterConfig>(EnumVictim::CONFIG_A);
        ScriptLabels(mplsIf->GetObjectHandle());
        CStaticBindEndpoints endpoints(project);
        const framework::ObjectHandle mplsIfHandle = mplsIf->GetObjectHandle();
        CINetworkInterfaceInfoHelper helper(mplsIf, config);
        helper.GetBindInfo()->lspType = ngc_1_bll::LspType_t::RSVP;
        mplsIf->SetINetworkInterfaceInfo(&helper);
        hook.Arm(project.Handle(victim));
        helper.Reset();
        hook.Disarm();

        mplsIf = CSweepProject::LiveObject<core::CMplsIf>(mplsIfHandle);
        if (!mplsIf)
            return;
        std::vector<std::string> info;
        helper.GetInfo(info);
        helper.GetSummaryInfo(info, nullptr, endpoints.Destination());
        EXPECT_EQ(info.size(), 4u);

        core::CIBinder::BindInfo request = endpoints.Request(*mplsIf);
        CMplsStaticLabelHandler& handler = CMplsStaticLabelHandler::Instance();
        EXPECT_TRUE(handler.Bind(request));
        const bool configLives = project.Live<CSweepRouterConfig>(EnumVictim::CONFIG_A) != nullptr;
        EXPECT_EQ(CSweepRouterConfig::ForcedUnbinds(),
                  configLives ? std::vector<framework::ObjectHandle>{project.Handle(EnumVictim::CONFIG_A)}
                              : std::vector<framework::ObjectHandle>{});
        auto* bound = dynamic_cast<CINetworkInterfaceInfoHelper*>(mplsIf->GetINetworkInterfaceInfo());
        ASSERT_NE(bound, nullptr);
        EXPECT_EQ(bound->GetBindInfo()->lspType, ngc_1_bll::LspType_t::STATIC);
        handler.ForceUnbind(mplsIf);
    });
    EXPECT_EQ(runs, 1u);
}

INSTANTIATE_TEST_SUITE_P(Sweep, HelperSweep,
                         SweepRows(PROJECT_OBJECTS, SENDS),
                         SweepRowName);

class StaticBindSweep : public ::testing::TestWithParam<SweepRow> {};

// A forced static bind of the first interface through the interface manager,
// while a protocol's helper holds it: the binder sets the interface's TTL
// (its change delegates run), asks the protocol's configuration to release
// it (ForceUnbind) and gives it its own helper.
//
// Catches the forced bind going on with the interface, or asking the
// configuration to release it, after a call out freed it.
TEST_P(StaticBindSweep, BindsTheInterfaceWhileItRemains)
{
    const auto [victim, at] = GetParam();
    const size_t runs = FreeEachPointInTurnForTest(at, [&](CFreePointForTest& hook) {
        CSweepProject project;
        auto* mplsIf = project.Live<core::CMplsIf>(EnumVictim::MPLS_IF_A);
        CStaticBindEndpoints endpoints(project);
        const framework::ObjectHandle mplsIfHandle = mplsIf->GetObjectHandle();
        CINetworkInterfaceInfoHelper helper(mplsIf, project.Live<CSweepRouterConfig>(EnumVictim::CONFIG_A));
        helper.GetBindInfo()->lspType = ngc_1_bll::LspType_t::RSVP;
        mplsIf->SetINetworkInterfaceInfo(&helper);
        core::CIBinder::BindInfo request = endpoints.Request(*mplsIf);
        hook.Arm(project.Handle(victim));
        const bool bound = core::CIfManager::Instance().Bind(request);
        hook.Disarm();

        mplsIf = CSweepProject::LiveObject<core::CMplsIf>(mplsIfHandle);
        const std::vector<framework::ObjectHandle>& released = CSweepRouterConfig::ForcedUnbinds();
        if (project.Live<CSweepRouterConfig>(EnumVictim::CONFIG_A)) {
            EXPECT_EQ(released, std::vector<framework::ObjectHandle>{project.Handle(EnumVictim::CONFIG_A)});
        }
        if (!mplsIf)
            return;
        EXPECT_TRUE(bound);
        auto* info = dynamic_cast<CINetworkInterfaceInfoHelper*>(mplsIf->GetINetworkInterfaceInfo());
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->GetBindInfo()->lspType, ngc_1_bll::LspType_t::STATIC);
        CMplsStaticLabelHandler::Instance().ForceUnbind(mplsIf);
    });
    EXPECT_GT(runs, 0u);
}

INSTANTIATE_TEST_SUITE_P(Sweep, StaticBindSweep, SweepRows(PROJECT_OBJECTS, {EnumFreePoint::CALL_OUT}),
                         SweepRowName);

class SummarySweep : public ::testing::TestWithParam<SweepRow> {};

// 250 interfaces: the summary yields after the 100th and the 200th. At its
// calls out (the protocol's FEC text of each interface, the command's state
// and status), the project's three alone.
//
// Catches the summary reading an interface or router configuration freed
// during one of its yields or by the FEC text, and four lists left unequal.
TEST_P(SummarySweep, ListsStayParallelAndHoldWhatRemains)
{
    const auto [victim, at] = GetParam();
    const size_t runs = FreeEachPointInTurnForTest(at, [&](CFreePointForTest& hook) {
        CSweepProject project;
        if (at.point == EnumFreePoint::YIELD) {
            for (int i = 0; i < 247; ++i)
                project.AddMplsIf(*project.Live<CSweepRouterConfig>(Victim(EnumVictim::CONFIG_A, i % EACH)));
        }
        CommandGuard<CViewMplsBindingsSummaryCommand> command;
        hook.Arm(project.Handle(victim));
        EXPECT_TRUE(Execute(*command));
        hook.Disarm();

        const auto& interfaces = command->GetConstInterfaceList();
        ASSERT_EQ(command->GetConstProtocolList().Count(), interfaces.Count());
        ASSERT_EQ(command->GetConstResolvedList().Count(), interfaces.Count());
        ASSERT_EQ(command->GetConstReportList().Count(), interfaces.Count());
        const std::vector<uint32_t> listed = interfaces.GetValues();
        const std::set<uint32_t> listedSet(listed.begin(), listed.end());
        EXPECT_EQ(listedSet.size(), listed.size()) << "an interface listed twice";
        for (framework::ObjectHandle handle : project.Entered()) {
            const auto* mplsIf = CSweepProject::LiveObject<core::CMplsIf>(handle);
            const auto* session = mplsIf ? CMplsInterfaceMapHandler::Instance().FindSession(handle) : nullptr;
            if (session) {
                EXPECT_TRUE(listedSet.count(handle)) << "interface " << handle << " left out";
            }
        }
    });
    if (at.point == EnumFreePoint::YIELD) {
        EXPECT_EQ(runs, 2u);
    } else {
        EXPECT_GT(runs, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Sweep, SummarySweep,
                         SweepRows(PROJECT_OBJECTS, {EnumFreePoint::YIELD, EnumFreePoint::CALL_OUT}),
                         SweepRowName);

class WaitForMplsBindingsSweep : public ::testing::TestWithParam<SweepRow> {};

// Labels that never resolve: the wait yields twice (10 s at 5 s a pass), times
// out and sends the unbound interfaces to the generator.
//
// Catches the wait or its update reading what a yield or a send freed.
TEST_P(WaitForMplsBindingsSweep, EndsTimedOutAndUpdatesWhatRemains)
{
    const auto [victim, at] = GetParam();
    const size_t runs = FreeEachPointInTurnForTest(at, [&](CFreePointForTest& hook) {
        CSweepProject project;
        CommandGuard<CWaitForMplsBindingsCommand> command;
        command->SetWaitTimeout(10);
        command->SetUpdatePartial(true);
        hook.Arm(project.Handle(victim));
        const EnumEnd end = ExecuteToItsEnd(*command);
        hook.Disarm();
        // The update's own error for an interface whose router lost its port
        // during a yield or a call out of the wait.
        if (EndsForAPortlessRouter(end, hook, victim))
            return;
        EXPECT_EQ(end, EnumEnd::RESULT) << command->GetStatus();
        EXPECT_EQ(command->GetStatus(), "Wait for Mpls Bindings timed out");
        for (int i = 0; i < EACH; ++i) {
            const framework::ObjectHandle port = project.Ports()[i];
            const bool served = CSweepProject::LiveObject<core::CPort>(port) &&
                                CMplsInterfaceMapHandler::Instance().FindSession(project.MplsIfs()[i]);
            if (served) {
                EXPECT_THAT(CSweepProject::SentTo(port), Contains(SEND_TO_GENERATOR)) << PortName(project, port);
            }
        }
    });
    EXPECT_GT(runs, 0u);
}

INSTANTIATE_TEST_SUITE_P(Sweep, WaitForMplsBindingsSweep,
                         SweepRows(PROJECT_OBJECTS, EVERY_POINT),
                         SweepRowName);

/// The victims of the picker's sweep, among the endpoints of a run.
enum class EnumPickerVictim { LATER_ENDPOINT, FIRST_PAIRS_ENCAP, LAST_WATCHED_ENCAP, ENCAPS_ROUTER, ENDS_ROUTER };

struct PickerRow {
    const char* name;
    EnumPickerVictim victim;
};

const PickerRow s_pickerRows[] = {
    {"LaterEndpoint", EnumPickerVictim::LATER_ENDPOINT},
    {"FirstPairsEncapsulation", EnumPickerVictim::FIRST_PAIRS_ENCAP},
    {"LastPairBeforeTheLastYieldsEncapsulation", EnumPickerVictim::LAST_WATCHED_ENCAP},
    {"EncapsulationsRouter", EnumPickerVictim::ENCAPS_ROUTER},
    {"EndpointsRouter", EnumPickerVictim::ENDS_ROUTER},
};

class PickerSweep : public ::testing::TestWithParam<std::tuple<PickerRow, EnumVictimState>> {};

/// A tunnel picker that answers each pair with the encapsulation its first
/// end names, while that encapsulation lives.
struct CTunnelPicker {
    core::CNetworkEndpoint* Pick(CMplsDefaultEncapPicker::EndpointPair pair, CMplsDefaultEncapPicker::VpnInfo_t*,
                                 void*)
    {
        const auto it = encapOf.find(pair.first->GetObjectHandle());
        return it == encapOf.end() ? nullptr : CSweepProject::LiveObject<core::CMplsIf>(it->second);
    }
    std::map<framework::ObjectHandle, framework::ObjectHandle> encapOf;
};

// 2,500 pairs without VPN: the picker yields before the 1000th and the 2000th.
//
// Catches a list that holds an encapsulation freed during a later yield (the
// last pair before the last yield among them), and an endpoint freed during
// a yield that is still handed to the picker.
TEST_P(PickerSweep, NoListHoldsWhatWasFreed)
{
    const auto [row, state] = GetParam();
    CMplsDefaultEncapPicker& picker = CMplsDefaultEncapPicker::Instance();
    const size_t runs = FreeEachPointInTurnForTest({EnumFreePoint::YIELD, state}, [&](CFreePointForTest& hook) {
        CSweepProject project;
        framework::CScriptableCreator creator;
        auto* router = project.Live<core::CRouter>(EnumVictim::ROUTER_A);
        auto* encapsRouter = project.Live<core::CRouter>(EnumVictim::ROUTER_B);
        CTunnelPicker tunnel;
        constexpr size_t PAIRS = 2500;
        constexpr size_t LAST_WATCHED = 1998;
        constexpr size_t LATER = 2200;
        std::vector<core::CNetworkEndpoint*> ends;
        std::map<core::CNetworkEndpoint*, framework::ObjectHandle> handles;
        std::vector<framework::ObjectHandle> encaps;
        for (size_t i = 0; i < 4; ++i) {
            ends.push_back(creator.CreateT<core::CIpv4If>(router));
            auto* encap = creator.CreateT<core::CMplsIf>(encapsRouter);
            tunnel.encapOf[ends.back()->GetObjectHandle()] = encap->GetObjectHandle();
            encaps.push_back(encap->GetObjectHandle());
            handles[ends.back()] = ends.back()->GetObjectHandle();
            handles[encap] = encap->GetObjectHandle();
        }
        // Ends 0 and 1 serve most pairs; end 2 the last pair before the last yield; end 3 a later pair.
        CMplsDefaultEncapPicker::EndpointPairVec pairs(PAIRS);
        for (size_t i = 0; i < PAIRS; ++i)
            pairs[i] = {ends[i % 2], ends[(i + 1) % 2]};
        pairs[LAST_WATCHED] = {ends[2], ends[0]};
        pairs[LATER] = {ends[3], ends[0]};
        framework::ObjectHandle victim = encaps[0];
        if (row.victim == EnumPickerVictim::LATER_ENDPOINT)
            victim = handles[ends[3]];
        if (row.victim == EnumPickerVictim::LAST_WATCHED_ENCAP)
            victim = encaps[2];
        if (row.victim == EnumPickerVictim::ENCAPS_ROUTER)
            victim = encapsRouter->GetObjectHandle();
        if (row.victim == EnumPickerVictim::ENDS_ROUTER)
            victim = router->GetObjectHandle();
        picker.RegisterEncapPicker(CMplsDefaultEncapPicker::TUNNEL_PICKER_PLUGIN, {&tunnel, &CTunnelPicker::Pick});
        CMplsDefaultEncapPicker::EndpointVecVec lists;
        hook.Arm(victim);
        picker.MplsEncapPicker(pairs, lists);
        hook.Disarm();
        picker.UnregisterEncapPicker(CMplsDefaultEncapPicker::TUNNEL_PICKER_PLUGIN);

        ASSERT_EQ(lists.size(), PAIRS);
        size_t held = 0;
        for (const CMplsDefaultEncapPicker::EndpointVec& list : lists) {
            for (core::CNetworkEndpoint* encap : list) {
                const bool live = CSweepProject::LiveObject<core::CMplsIf>(handles.at(encap)) != nullptr;
                if (!live && ++held == 1)
                    ADD_FAILURE() << "a list holds the freed encapsulation " << handles.at(encap);
            }
        }
        if (row.victim == EnumPickerVictim::LAST_WATCHED_ENCAP && hook.Nth() == 2) {
            EXPECT_TRUE(lists[LAST_WATCHED].empty());
        }
        if (row.victim == EnumPickerVictim::ENDS_ROUTER && hook.Reached()) {
            // Every end went with its router at the yield before pair 1000 or 2000.
            const size_t firstGone = hook.Nth() * 1000 - 1;
            EXPECT_FALSE(lists[firstGone - 1].empty());
            const bool noneAfter = std::all_of(lists.begin() + static_cast<std::ptrdiff_t>(firstGone), lists.end(),
                                               [](const auto& list) { return list.empty(); });
            EXPECT_TRUE(noneAfter);
        }
    });
    EXPECT_EQ(runs, 2u);
}

INSTANTIATE_TEST_SUITE_P(Sweep, PickerSweep,
                         ::testing::Combine(::testing::ValuesIn(s_pickerRows),
                                            ::testing::Values(EnumVictimState::FREED, EnumVictimState::MARKED_DELETED)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    zel::test::VictimStateName(std::get<1>(info.param));
                         });

} // namespace
} // namespace zel::kelvane::test
