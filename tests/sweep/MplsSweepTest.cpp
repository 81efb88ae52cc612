// The sweep over the MPLS commands and handlers that send, yield or call
// out: each runs with a port, a router, a router configuration or an MPLS
// interface deleted at its first send, yield or call out, then at its
// second, and so on, freed or left marked deleted. Each must read nothing it
// freed (the sanitizers check), end with its own result or error, and still
// serve the objects that remain, those after the deleted one among them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <memory>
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
#include "model/VpnSiteInfoRfc2547.h"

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
            if (listed && FindLiveObject<core::CPort>(port)) {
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
            auto* port = FindLiveObject<core::CPort>(handle);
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
            if (port == failedPort || !FindLiveObject<core::CPort>(port))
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
// configuration or its port after the label request or the FEC text freed
// it, and a view that reports success with no summary once the FEC text
// took the interface or its configuration.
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
        // The first interface's objects may go with the command's start, the
        // request's answer or the FEC text; the view then ends with the
        // error of a view of them.
        if (hook.Reached() && VictimIndex(victim) == 0 && end != EnumEnd::RESULT) {
            if (EndsForAPortlessRouter(end, hook, victim))
                return;
            ASSERT_EQ(end, EnumEnd::COMMAND_ERROR);
            const std::string n = std::to_string(mplsIf);
            EXPECT_THAT(command->GetStatus(),
                        testing::AnyOf("Invalid interface handle " + n, "Interface handle " + n + " not bound"));
            return;
        }
        EXPECT_EQ(end, EnumEnd::RESULT) << command->GetStatus();
        EXPECT_THAT(command->GetLabels(), testing::StartsWith("FEC " + std::to_string(mplsIf) + "\n"));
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
/// router's primary interface (IPv4 over Ethernet), which a static bind
/// stacks the MPLS header on, a source stack (IPv4 over Ethernet) and a
/// destination, an IPv4 interface of the second router, whose VPN site the
/// information helper's summary names. Each kept by handle: a run may free
/// any of them.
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
        auto* destinationRouter = project.Live<core::CRouter>(EnumVictim::ROUTER_B);
        auto* destination = creator.CreateT<core::CIpv4If>(destinationRouter);
        auto* site = creator.CreateT<CVpnSiteInfoRfc2547>(&project.Project());
        site->SetName("Site B");
        destinationRouter->AddObject(*site, framework::RelationType(core::REL_VPN_SITE_INFO));
        m_src = {srcIpv4, srcEth};
        m_ifStack = {srcEth};
        m_dst = {destination};
        for (const framework::CScriptable* object :
             std::initializer_list<const framework::CScriptable*>{routerIpv4, routerEth, srcIpv4, srcEth, destination, site}) {
            m_handles.push_back(object->GetObjectHandle());
            m_known[object] = object->GetObjectHandle();
        }
        for (framework::ObjectHandle handle : project.MplsIfs())
            m_known[FindLiveObject<framework::CScriptable>(handle)] = handle;
    }
    CStaticBindEndpoints(const CStaticBindEndpoints&) = delete;
    CStaticBindEndpoints& operator=(const CStaticBindEndpoints&) = delete;

    enum EnumRole { ROUTER_IPV4, ROUTER_ETHERNET, SOURCE_IPV4, SOURCE_ETHERNET, DESTINATION, DESTINATION_SITE };
    framework::ObjectHandle Handle(EnumRole role) const { return m_handles[role]; }

    /// The request for the interface, whose resolver becomes the static
    /// binder's; its TTL other than a bind's, so that the bind changes it.
    core::CIBinder::BindInfo Request(core::CMplsIf& mplsIf, bool rebuild = false)
    {
        mplsIf.SetLabelResolver("Static");
        mplsIf.SetTTL(1);
        return {&m_src, &m_dst, &mplsIf, &m_ifStack, &m_position, &m_index, &m_endpointStack, &m_routerIfStack,
                rebuild, true};
    }
    /// The destination while it remains; null once it went.
    core::CIpv4If* Destination() const { return FindLiveObject<core::CIpv4If>(m_handles[DESTINATION]); }
    /// The objects the bind handed back in its stacks, by handle; 0 for
    /// one this run did not make.
    std::vector<framework::ObjectHandle> HandedBack() const
    {
        std::vector<framework::ObjectHandle> handles;
        const auto add = [&](const auto& stack) {
            for (const framework::CScriptable* object : stack) {
                const auto it = m_known.find(object);
                handles.push_back(it == m_known.end() ? 0 : it->second);
            }
        };
        add(m_ifStack);
        add(m_endpointStack);
        add(m_routerIfStack);
        return handles;
    }
    bool AllRemain() const
    {
        return std::all_of(m_handles.begin(), m_handles.end(),
                           [](framework::ObjectHandle h) { return FindLiveObject<framework::CScriptable>(h); });
    }
    /// Whether the stacks are as the request gave them.
    bool StacksAsGiven() const
    {
        return m_ifStack.size() == 1 && m_endpointStack.empty() && m_routerIfStack.empty();
    }

private:
    core::CIBinder::EndpointVec m_src;
    core::CIBinder::EndpointVec m_dst;
    core::CIBinder::InterfaceVec m_ifStack;
    core::CIBinder::EndpointVec m_endpointStack;
    core::CIBinder::InterfaceVec m_routerIfStack;
    uint8_t m_position = 0;
    uint8_t m_index = 0;
    std::vector<framework::ObjectHandle> m_handles;
    /// What a bind may stack, by its address, taken while each lived.
    std::map<const framework::CScriptable*, framework::ObjectHandle> m_known;
};

/// An object a run of the static bind or the information helper may delete:
/// the project's, or the endpoints'.
struct BindVictim {
    const char* name;
    framework::ObjectHandle (*handle)(const CSweepProject& project, const CStaticBindEndpoints& endpoints);
};

#define KELVANE_PROJECT_VICTIM(NAME, ROLE)                                                                             \
    BindVictim{NAME, [](const CSweepProject& project, const CStaticBindEndpoints&) {                                  \
                   return project.Handle(EnumVictim::ROLE);                                                            \
               }}
#define KELVANE_ENDPOINT_VICTIM(NAME, ROLE)                                                                            \
    BindVictim{NAME, [](const CSweepProject&, const CStaticBindEndpoints& endpoints) {                                \
                   return endpoints.Handle(CStaticBindEndpoints::ROLE);                                                \
               }}

/// The project's objects, the first router's primary interface and the one
/// below it, the source stack's IPv4 interface, the destination and its site.
const BindVictim s_bindVictims[] = {
    KELVANE_PROJECT_VICTIM("PortA", PORT_A),
    KELVANE_PROJECT_VICTIM("PortB", PORT_B),
    KELVANE_PROJECT_VICTIM("PortC", PORT_C),
    KELVANE_PROJECT_VICTIM("RouterA", ROUTER_A),
    KELVANE_PROJECT_VICTIM("RouterB", ROUTER_B),
    KELVANE_PROJECT_VICTIM("RouterC", ROUTER_C),
    KELVANE_PROJECT_VICTIM("ConfigA", CONFIG_A),
    KELVANE_PROJECT_VICTIM("ConfigB", CONFIG_B),
    KELVANE_PROJECT_VICTIM("ConfigC", CONFIG_C),
    KELVANE_PROJECT_VICTIM("MplsIfA", MPLS_IF_A),
    KELVANE_PROJECT_VICTIM("MplsIfB", MPLS_IF_B),
    KELVANE_PROJECT_VICTIM("MplsIfC", MPLS_IF_C),
    KELVANE_ENDPOINT_VICTIM("RouterIpv4", ROUTER_IPV4),
    KELVANE_ENDPOINT_VICTIM("RouterEthernet", ROUTER_ETHERNET),
    KELVANE_ENDPOINT_VICTIM("SourceIpv4", SOURCE_IPV4),
    KELVANE_ENDPOINT_VICTIM("Destination", DESTINATION),
    KELVANE_ENDPOINT_VICTIM("DestinationSite", DESTINATION_SITE),
};

#undef KELVANE_PROJECT_VICTIM
#undef KELVANE_ENDPOINT_VICTIM

using BindRow = std::tuple<BindVictim, FreeAt>;

/// A per-protocol plug-in's information helpers as the guide has them: one
/// made for an interface and the router configuration that resolves it,
/// its FEC texts the plug-in's own code (each a call out), freed in that
/// configuration's OnMarkDelete, which may run inside one of them.
class CProtocolHelpers {
public:
    CProtocolHelpers()
    {
        CSweepRouterConfig::OnMarkDeleted() = [this](framework::ObjectHandle config) { m_helpers.erase(config); };
    }
    ~CProtocolHelpers() { CSweepRouterConfig::OnMarkDeleted() = nullptr; }
    CProtocolHelpers(const CProtocolHelpers&) = delete;
    CProtocolHelpers& operator=(const CProtocolHelpers&) = delete;

    CINetworkInterfaceInfoHelper& Attach(core::CMplsIf& mplsIf, CSweepRouterConfig& config, ngc_1_bll::LspType_t kind)
    {
        auto& helper = m_helpers[config.GetObjectHandle()];
        helper = std::make_unique<CINetworkInterfaceInfoHelper>(&mplsIf, &config);
        helper->GetBindInfo()->lspType = kind;
        const CINetworkInterfaceInfoHelper::GetInfoDelegate info(this, &CProtocolHelpers::FecText);
        const CINetworkInterfaceInfoHelper::GetSummaryInfoDelegate summary(this, &CProtocolHelpers::FecSummary);
        helper->RegisterGetInfoDelegate(&info);
        helper->RegisterGetSummaryInfoDelegate(&summary);
        mplsIf.SetINetworkInterfaceInfo(helper.get());
        return *helper;
    }
    /// The helper made for the configuration, while it is not freed.
    CINetworkInterfaceInfoHelper* Of(framework::ObjectHandle config) const
    {
        const auto it = m_helpers.find(config);
        return it == m_helpers.end() ? nullptr : it->second.get();
    }

private:
    bool FecText(std::string& text, uint32_t, ngc_1_bll::LspInfo_t&, core::CMplsIf*)
    {
        text = "FEC";
        framework::CCallOutForTest::CallOut();
        return true;
    }
    void FecSummary(std::string& text, std::string& resolver, ngc_1_bll::LspInfo_t&, core::CMplsIf*)
    {
        text = "FEC summary";
        resolver = "Sweep";
        framework::CCallOutForTest::CallOut();
    }

    std::map<framework::ObjectHandle, std::unique_ptr<CINetworkInterfaceInfoHelper>> m_helpers;
};

class HelperSweep : public ::testing::TestWithParam<BindRow> {};

// A protocol's helper of the first interface, for an IPv4 VPN: its label
// request (Reset), then what traffic generation asks of it, the FEC text of
// an instance and the summary towards the destination, each through the
// protocol's delegates; then a forced static bind of its interface.
//
// Catches the helper going on with itself after the request's answer or a
// FEC text freed it (the protocol frees it as its configuration is
// deleted), reading its interface or the destination after a FEC text
// freed them, and naming a destination's site that went; and the forced
// bind calling the helper's configuration after it went (it must not be
// asked to release the interface once it is gone or marked deleted; the
// bind goes on as for an interface no protocol holds).
TEST_P(HelperSweep, ServesItsInterfaceWhileItRemains)
{
    const auto [victim, at] = GetParam();
    const size_t runs = FreeEachPointInTurnForTest(at, [&](CFreePointForTest& hook) {
        CSweepProject project;
        auto* mplsIf = project.Live<core::CMplsIf>(EnumVictim::MPLS_IF_A);
        ScriptLabels(mplsIf->GetObjectHandle());
        CStaticBindEndpoints endpoints(project);
        const framework::ObjectHandle mplsIfHandle = mplsIf->GetObjectHandle();
        const framework::ObjectHandle configHandle = project.Handle(EnumVictim::CONFIG_A);
        CProtocolHelpers helpers;
        CINetworkInterfaceInfoHelper* helper = &helpers.Attach(
            *mplsIf, *project.Live<CSweepRouterConfig>(EnumVictim::CONFIG_A), ngc_1_bll::LspType_t::VPN_IPV4);
        std::vector<std::string> info;
        hook.Arm(victim.handle(project, endpoints));
        helper->Reset();
        if ((helper = helpers.Of(configHandle)) && FindLiveObject<core::CMplsIf>(mplsIfHandle)) {
            helper->GetInfo(info);
            if ((helper = helpers.Of(configHandle)) && FindLiveObject<core::CMplsIf>(mplsIfHandle))
                helper->GetSummaryInfo(info, nullptr, endpoints.Destination());
        }
        hook.Disarm();

        // Each call that ran gives two texts, the protocol's FEC texts among them.
        ASSERT_EQ(info.size() % 2, 0u);
        if (info.size() >= 2) {
            EXPECT_EQ(info[1], "FEC");
        }
        if (info.size() == 4) {
            const bool siteRemains = FindLiveObject<core::CIpv4If>(endpoints.Handle(CStaticBindEndpoints::DESTINATION)) &&
                                     FindLiveObject<framework::CScriptable>(
                                         endpoints.Handle(CStaticBindEndpoints::DESTINATION_SITE));
            EXPECT_EQ(info[3], std::string("FEC summary, Resolved By = Sweep") +
                                   (siteRemains ? ", Destination VpnSiteInfo = Site B" : ""));
        }

        // The static bind's own sweep frees its endpoints; here they remain.
        mplsIf = FindLiveObject<core::CMplsIf>(mplsIfHandle);
        if (!mplsIf || !endpoints.AllRemain())
            return;
        core::CIBinder::BindInfo request = endpoints.Request(*mplsIf);
        CMplsStaticLabelHandler& handler = CMplsStaticLabelHandler::Instance();
        EXPECT_TRUE(handler.Bind(request));
        const bool configLives = FindLiveObject<CSweepRouterConfig>(configHandle) != nullptr;
        EXPECT_EQ(CSweepRouterConfig::ForcedUnbinds(),
                  configLives ? std::vector<framework::ObjectHandle>{configHandle} : std::vector<framework::ObjectHandle>{});
        auto* bound = dynamic_cast<CINetworkInterfaceInfoHelper*>(mplsIf->GetINetworkInterfaceInfo());
        ASSERT_NE(bound, nullptr);
        EXPECT_EQ(bound->GetBindInfo()->lspType, ngc_1_bll::LspType_t::STATIC);
        handler.ForceUnbind(mplsIf);
    });
    EXPECT_GT(runs, 0u);
}

INSTANTIATE_TEST_SUITE_P(Sweep, HelperSweep,
                         ::testing::Combine(::testing::ValuesIn(s_bindVictims),
                                            ::testing::ValuesIn(Columns(SENDS_AND_CALL_OUTS))),
                         [](const auto& info) { return RowName(info); });

class StaticBindSweep : public ::testing::TestWithParam<BindRow> {};

// A forced static bind of the first interface through the interface manager,
// rebuilding the stream's stacks, while a protocol's helper holds it: the
// binder sets the interface's TTL (its change delegates run), asks the
// protocol's configuration to release it (ForceUnbind), gives it its own
// helper and sets its bind count (the host's interface code).
//
// Catches the forced bind going on with the interface, or asking the
// configuration to release it, after a call out freed it, and a bind that
// reports success with an object in its stacks that went meanwhile (the
// router's interfaces, the source's).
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
        core::CIBinder::BindInfo request = endpoints.Request(*mplsIf, true);
        hook.Arm(victim.handle(project, endpoints));
        const bool bound = core::CIfManager::Instance().Bind(request);
        hook.Disarm();

        mplsIf = FindLiveObject<core::CMplsIf>(mplsIfHandle);
        const std::vector<framework::ObjectHandle>& released = CSweepRouterConfig::ForcedUnbinds();
        if (mplsIf && project.Live<CSweepRouterConfig>(EnumVictim::CONFIG_A)) {
            EXPECT_EQ(released, std::vector<framework::ObjectHandle>{project.Handle(EnumVictim::CONFIG_A)});
        }
        if (!bound) {
            EXPECT_TRUE(endpoints.StacksAsGiven());
            const std::vector<framework::ObjectHandle> everyStacked = {
                mplsIfHandle, endpoints.Handle(CStaticBindEndpoints::ROUTER_IPV4),
                endpoints.Handle(CStaticBindEndpoints::ROUTER_ETHERNET),
                endpoints.Handle(CStaticBindEndpoints::SOURCE_IPV4)};
            EXPECT_TRUE(std::any_of(everyStacked.begin(), everyStacked.end(),
                                    [](framework::ObjectHandle h) { return !FindLiveObject<framework::CScriptable>(h); }))
                << "a bind refused with every object of its stacks there";
            return;
        }
        for (framework::ObjectHandle handed : endpoints.HandedBack()) {
            EXPECT_NE(FindLiveObject<framework::CScriptable>(handed), nullptr)
                << "the stacks hold object " << handed << ", which went";
        }
        ASSERT_NE(mplsIf, nullptr);
        auto* info = dynamic_cast<CINetworkInterfaceInfoHelper*>(mplsIf->GetINetworkInterfaceInfo());
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->GetBindInfo()->lspType, ngc_1_bll::LspType_t::STATIC);
        CMplsStaticLabelHandler::Instance().ForceUnbind(mplsIf);
    });
    // The TTL's change delegates, the configuration's ForceUnbind, the interface's bind-count setter.
    EXPECT_EQ(runs, 3u);
}

INSTANTIATE_TEST_SUITE_P(Sweep, StaticBindSweep,
                         ::testing::Combine(::testing::ValuesIn(s_bindVictims),
                                            ::testing::ValuesIn(Columns({EnumFreePoint::CALL_OUT}))),
                         [](const auto& info) { return RowName(info); });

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
            const auto* mplsIf = FindLiveObject<core::CMplsIf>(handle);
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
            const bool served = FindLiveObject<core::CPort>(port) &&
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
enum class EnumPickerVictim { LATER_ENDPOINT, FIRST_PAIRS_ENCAP, LAST_BEFORE_YIELD_ENCAP, ENCAPS_ROUTER, ENDS_ROUTER };

struct PickerRow {
    const char* name;
    EnumPickerVictim victim;
};

const PickerRow s_pickerRows[] = {
    {"LaterEndpoint", EnumPickerVictim::LATER_ENDPOINT},
    {"FirstPairsEncapsulation", EnumPickerVictim::FIRST_PAIRS_ENCAP},
    {"LastPairBeforeTheLastYieldsEncapsulation", EnumPickerVictim::LAST_BEFORE_YIELD_ENCAP},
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
        return it == encapOf.end() ? nullptr : FindLiveObject<core::CMplsIf>(it->second);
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
        constexpr size_t LAST_BEFORE_LAST_YIELD = 1998;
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
        pairs[LAST_BEFORE_LAST_YIELD] = {ends[2], ends[0]};
        pairs[LATER] = {ends[3], ends[0]};
        framework::ObjectHandle victim = encaps[0];
        if (row.victim == EnumPickerVictim::LATER_ENDPOINT)
            victim = handles[ends[3]];
        if (row.victim == EnumPickerVictim::LAST_BEFORE_YIELD_ENCAP)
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
                const bool live = FindLiveObject<core::CMplsIf>(handles.at(encap)) != nullptr;
                if (!live && ++held == 1)
                    ADD_FAILURE() << "a list holds the freed encapsulation " << handles.at(encap);
            }
        }
        if (row.victim == EnumPickerVictim::LAST_BEFORE_YIELD_ENCAP && hook.Nth() == 2) {
            EXPECT_TRUE(lists[LAST_BEFORE_LAST_YIELD].empty());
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

/// The pickers a per-protocol plug-in registers for VPN pairs: the first
/// answers with the encapsulation its pair's first end names, the second
/// with the one the second end names, the backup with none; each is the
/// plug-in's own code, a call out. Registered while it lives.
class CVpnPickers {
public:
    CVpnPickers()
    {
        CMplsDefaultEncapPicker& picker = CMplsDefaultEncapPicker::Instance();
        picker.RegisterEncapPicker(CMplsDefaultEncapPicker::BGP_PICKER_PLUGIN, {this, &CVpnPickers::First});
        picker.RegisterEncapPicker(CMplsDefaultEncapPicker::TUNNEL_PICKER_PLUGIN, {this, &CVpnPickers::Second});
        picker.RegisterEncapPicker(CMplsDefaultEncapPicker::LDP_PICKER_PLUGIN, {this, &CVpnPickers::Backup});
    }
    ~CVpnPickers()
    {
        CMplsDefaultEncapPicker& picker = CMplsDefaultEncapPicker::Instance();
        for (auto id : {CMplsDefaultEncapPicker::BGP_PICKER_PLUGIN, CMplsDefaultEncapPicker::TUNNEL_PICKER_PLUGIN,
                        CMplsDefaultEncapPicker::LDP_PICKER_PLUGIN})
            picker.UnregisterEncapPicker(id);
    }
    CVpnPickers(const CVpnPickers&) = delete;
    CVpnPickers& operator=(const CVpnPickers&) = delete;

    /// The encapsulations each end names, first and second.
    std::map<framework::ObjectHandle, std::pair<framework::ObjectHandle, framework::ObjectHandle>> encapsOf;

private:
    using Pair = CMplsDefaultEncapPicker::EndpointPair;
    using VpnInfo = CMplsDefaultEncapPicker::VpnInfo_t;

    core::CNetworkEndpoint* First(Pair pair, VpnInfo*, void*)
    {
        return CalledOut(encapsOf.at(pair.first->GetObjectHandle()).first);
    }
    core::CNetworkEndpoint* Second(Pair pair, VpnInfo*, void*)
    {
        return CalledOut(encapsOf.at(pair.second->GetObjectHandle()).second);
    }
    core::CNetworkEndpoint* Backup(Pair, VpnInfo*, void*) { return CalledOut(0); }
    /// The picker's code first, then its answer: what it hands back lives.
    static core::CNetworkEndpoint* CalledOut(framework::ObjectHandle encap)
    {
        framework::CCallOutForTest::CallOut();
        return FindLiveObject<core::CMplsIf>(encap);
    }
};

/// A VPN pair's objects: two ends on the first and third routers, each with
/// its RFC 2547 site, and on the second router an encapsulation of each
/// end for each of the two pickers.
class CVpnPairs {
public:
    explicit CVpnPairs(CSweepProject& project, CVpnPickers& pickers)
    {
        framework::CScriptableCreator creator;
        auto* encapsRouter = project.Live<core::CRouter>(EnumVictim::ROUTER_B);
        for (const EnumVictim role : {EnumVictim::ROUTER_A, EnumVictim::ROUTER_C}) {
            auto* router = project.Live<core::CRouter>(role);
            auto* end = creator.CreateT<core::CIpv4If>(router);
            auto* site = creator.CreateT<CVpnSiteInfoRfc2547>(&project.Project());
            router->AddObject(*site, framework::RelationType(core::REL_VPN_SITE_INFO));
            auto* first = creator.CreateT<core::CMplsIf>(encapsRouter);
            auto* second = creator.CreateT<core::CMplsIf>(encapsRouter);
            m_ends.push_back(end);
            m_handles.insert({{end, end->GetObjectHandle()}, {first, first->GetObjectHandle()},
                              {second, second->GetObjectHandle()}});
            m_sites.push_back(site->GetObjectHandle());
            m_firsts.push_back(first->GetObjectHandle());
            pickers.encapsOf[end->GetObjectHandle()] = {first->GetObjectHandle(), second->GetObjectHandle()};
        }
    }
    CVpnPairs(const CVpnPairs&) = delete;
    CVpnPairs& operator=(const CVpnPairs&) = delete;

    /// Pairs between the two ends, each way in turn.
    CMplsDefaultEncapPicker::EndpointPairVec Pairs(size_t count) const
    {
        CMplsDefaultEncapPicker::EndpointPairVec pairs(count);
        for (size_t i = 0; i < count; ++i)
            pairs[i] = {m_ends[i % 2], m_ends[(i + 1) % 2]};
        return pairs;
    }
    framework::ObjectHandle Site(size_t end) const { return m_sites[end]; }
    framework::ObjectHandle End(size_t end) const { return m_handles.at(m_ends[end]); }
    framework::ObjectHandle FirstEncap(size_t end) const { return m_firsts[end]; }
    /// The handle of an object the pickers answered with, taken while it lived.
    framework::ObjectHandle HandleOf(const core::CNetworkEndpoint* object) const { return m_handles.at(object); }

private:
    std::vector<core::CNetworkEndpoint*> m_ends;
    std::map<const core::CNetworkEndpoint*, framework::ObjectHandle> m_handles;
    std::vector<framework::ObjectHandle> m_sites;
    std::vector<framework::ObjectHandle> m_firsts;
};

struct VpnPickerVictim {
    const char* name;
    framework::ObjectHandle (*handle)(const CSweepProject& project, const CVpnPairs& pairs);
};

const VpnPickerVictim s_vpnPickerVictims[] = {
    {"FirstEndsSite", [](const CSweepProject&, const CVpnPairs& pairs) { return pairs.Site(0); }},
    {"SecondEndsSite", [](const CSweepProject&, const CVpnPairs& pairs) { return pairs.Site(1); }},
    {"FirstEnd", [](const CSweepProject&, const CVpnPairs& pairs) { return pairs.End(0); }},
    {"FirstEndsFirstEncapsulation", [](const CSweepProject&, const CVpnPairs& pairs) { return pairs.FirstEncap(0); }},
    {"FirstEndsRouter", [](const CSweepProject& project, const CVpnPairs&) { return project.Handle(EnumVictim::ROUTER_A); }},
    {"EncapsulationsRouter",
     [](const CSweepProject& project, const CVpnPairs&) { return project.Handle(EnumVictim::ROUTER_B); }},
};

class PickerVpnSweep : public ::testing::TestWithParam<std::tuple<VpnPickerVictim, FreeAt>> {};

// Four VPN pairs, each picked by a first and a second picker that call out.
//
// Catches a list that holds an encapsulation a later picker freed, a
// picker handed a pair whose end or site an earlier picker freed, and a
// pair left with one of its two encapsulations.
TEST_P(PickerVpnSweep, NoListHoldsWhatWasFreed)
{
    const auto [victim, at] = GetParam();
    const size_t runs = FreeEachPointInTurnForTest(at, [&](CFreePointForTest& hook) {
        CSweepProject project;
        CVpnPickers pickers;
        const CVpnPairs ends(project, pickers);
        CMplsDefaultEncapPicker::EndpointPairVec pairs = ends.Pairs(4);
        CMplsDefaultEncapPicker::EndpointVecVec lists;
        hook.Arm(victim.handle(project, ends));
        CMplsDefaultEncapPicker::Instance().MplsEncapPicker(pairs, lists);
        hook.Disarm();

        ASSERT_EQ(lists.size(), pairs.size());
        for (size_t i = 0; i < lists.size(); ++i) {
            for (const core::CNetworkEndpoint* encap : lists[i]) {
                EXPECT_NE(FindLiveObject<core::CMplsIf>(ends.HandleOf(encap)), nullptr)
                    << "pair " << i << " holds the freed encapsulation " << ends.HandleOf(encap);
            }
        }
        if (!hook.Reached()) {
            EXPECT_TRUE(std::all_of(lists.begin(), lists.end(), [](const auto& list) { return list.size() == 2; }));
        }
    });
    // Two pickers for each pair.
    EXPECT_EQ(runs, 8u);
}

INSTANTIATE_TEST_SUITE_P(Sweep, PickerVpnSweep,
                         ::testing::Combine(::testing::ValuesIn(s_vpnPickerVictims),
                                            ::testing::ValuesIn(Columns({EnumFreePoint::CALL_OUT}))),
                         [](const auto& info) { return RowName(info); });

} // namespace
} // namespace zel::kelvane::test
