#include "control/StartStopRoutingProtocol.h"

#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "control/ProtocolEstablishCommand.h"
#include "core/RpcManagerForTest.h"
#include "core/RpcSimulator.h"
#include "core/RpcTransport.h"
#include "framework/Command.h"

namespace zel::test {
namespace {

using kelvane::CStartStopRoutingProtocol;
using kelvane::routingtypes_1_bll::ReconfigurationDaemonState_t;

constexpr framework::ClassId kConfigClass = CTestProtocolConfig::CLASS_ID;

class StartStopTest : public ControlTest {
protected:
    explicit StartStopTest(ProjectFixture::Options options = {.simulation = false}) : ControlTest(options) {}

    /// The commands' status flags of a configuration, in the order they are set.
    std::vector<std::optional<bool>> Statuses(const framework::CScriptable* config) const
    {
        std::vector<std::optional<bool>> flags;
        for (framework::ClassId command : {0x010A9000u, 0x010AA000u, 0x06012000u, 0x06013000u})
            flags.push_back(framework::CCommandStatusManager::Instance().GetCommandStatus(*config, command));
        return flags;
    }
    std::vector<std::string> ControlTexts(const core::CPort* port) const
    {
        std::vector<std::string> out;
        for (const molbus::Message& m : Requests(port)) {
            if (m.get_request_name().find(".ControlStack") == std::string::npos)
                continue;
            const auto& command = m.get_member_struct(molbus::Message::BODY, "command");
            out.push_back(m.get_request_name() + " " + command.get_member_string("ControlType") + " " +
                          std::to_string(command.get_member_uint32("ProtocolBits")));
        }
        return out;
    }
};

// Catches the group's daemons asked twice, a stack per bit other than the
// table's, or the statuses of the second port not following the first's.
TEST_F(StartStopTest, StopAsksTheGroupOnceAndUpdatesEveryConfiguration)
{
    EXPECT_TRUE(CStartStopRoutingProtocol::StartStopRoutingProtocol(false, "Stp", kConfigClass));
    EXPECT_EQ(ControlTexts(m_fx.Port(0)),
              (std::vector<std::string>{"STP_1.ControlStack STOP 66560", "ngs_1.ControlStack STOP 66560"}));
    EXPECT_EQ(Sent(m_fx.Port(0)).front(), "ngc_1.GetReconfigurationState");
    EXPECT_TRUE(Sent(m_fx.Port(1)).empty());
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(Statuses(m_fx.Config(i)), (std::vector<std::optional<bool>>{true, false, true, false}));
        EXPECT_FALSE(m_fx.Config(i)->m_started);
        EXPECT_EQ(m_fx.Config(i)->GetLastStartStopStatus(), 0);
        EXPECT_EQ(m_fx.Router(i)->GetProtocolCommandStatusChangeCount(), 1);
    }
}

// Catches a start sent to a port whose configurations all run, or a second port updated after a failure.
TEST_F(StartStopTest, StartSkipsStartedPortsAndFailureKeepsTheGroupsStatuses)
{
    core::CRpcTransport::Instance().PushReplyForTest("STP_1.ControlStack", StatusReply("STP_1.ControlStack", "Failure"));
    EXPECT_TRUE(CStartStopRoutingProtocol::StartStopRoutingProtocol(true, "Stp", kConfigClass));
    EXPECT_EQ(ControlTexts(m_fx.Port(0)), (std::vector<std::string>{"STP_1.ControlStack START 66560"}));
    for (size_t i = 0; i < 2; ++i)
        EXPECT_FALSE(Statuses(m_fx.Config(i))[1].has_value());
    EXPECT_EQ(Logged("user.Routing", framework::LOG_WARN),
              (std::vector<std::string>{"Failed to start  protocol Stp."}));

    m_fx.Config(0)->m_started = true;
    m_fx.Config(1)->m_started = true;
    core::CRpcManagerForTest::Reset();
    EXPECT_TRUE(CStartStopRoutingProtocol::StartStopRoutingProtocol(true, "Bgp", kConfigClass));
    EXPECT_TRUE(core::CRpcManagerForTest::GetSent().empty());
}

// Catches control requests sent while the daemon still reconfigures.
TEST_F(StartStopTest, UnfinishedReconfigurationSendsNoControlRequest)
{
    core::CRpcTransport::Instance().SetReplyForTest(
        "ngc_1.GetReconfigurationState", ReconfigStateReply("ngc_1", ReconfigurationDaemonState_t::IN_PROGRESS));
    CStartStopRoutingProtocol::StartStopRoutingProtocol(true, "Bgp", kConfigClass);
    EXPECT_TRUE(ControlTexts(m_fx.Port(0)).empty());
    EXPECT_EQ(Logged("user.Routing", framework::LOG_FATAL),
              (std::vector<std::string>{"Routing daemon reconfiguration not completed on port Port 1."}));
}

// Catches a configuration or a later port of the project read after another
// task freed it during the reconfiguration poll (a use after free under the
// sanitizer): the configuration left is updated, the freed port is skipped.
TEST_F(StartStopTest, ObjectsFreedDuringThePollAreSkipped)
{
    CTestProtocolConfig* kept = m_fx.AddProtocolConfig(m_fx.Port(0), "Config on port");
    const framework::ObjectHandle second = m_fx.Port(1)->GetObjectHandle();
    core::CRpcTransport::Instance().PushReplyForTest(
        "ngc_1.GetReconfigurationState", ReconfigStateReply("ngc_1", ReconfigurationDaemonState_t::IN_PROGRESS));
    FreeAt(500, {m_fx.Config(0), m_fx.Port(1)});
    EXPECT_TRUE(CStartStopRoutingProtocol::StartStopRoutingProtocol(false, "Bgp", kConfigClass));
    EXPECT_EQ(ControlTexts(m_fx.Port(0)), (std::vector<std::string>{"ngc_1.ControlStack STOP 1"}));
    EXPECT_EQ(Statuses(kept), (std::vector<std::optional<bool>>{true, false, true, false}));
    EXPECT_TRUE(SentTo(second).empty());
    EXPECT_EQ(Logged("user.Routing", framework::LOG_INFO), (std::vector<std::string>{"Port Port 2 was deleted, skipped"}));
}

// Catches the polled port read after it was freed during its own poll, or its
// group left unserved: the group's next port asks the daemons.
TEST_F(StartStopTest, PortFreedDuringItsOwnPollLeavesTheGroupToTheNextPort)
{
    const framework::ObjectHandle first = m_fx.Port(0)->GetObjectHandle();
    core::CRpcTransport::Instance().PushReplyForTest(
        "ngc_1.GetReconfigurationState", ReconfigStateReply("ngc_1", ReconfigurationDaemonState_t::IN_PROGRESS));
    FreeAt(500, {m_fx.Port(0)});
    EXPECT_TRUE(CStartStopRoutingProtocol::StartStopRoutingProtocol(false, "Bgp", kConfigClass));
    EXPECT_EQ(SentTo(first), std::vector<std::string>{"ngc_1.GetReconfigurationState"});
    EXPECT_EQ(ControlTexts(m_fx.Port(1)), (std::vector<std::string>{"ngc_1.ControlStack STOP 1"}));
    EXPECT_EQ(Statuses(m_fx.Config(1)), (std::vector<std::optional<bool>>{true, false, true, false}));
    EXPECT_EQ(Logged("user.Routing", framework::LOG_INFO),
              (std::vector<std::string>{"Port Port 1 was deleted during its reconfiguration, skipped"}));
    EXPECT_TRUE(Logged("user.Routing", framework::LOG_FATAL).empty());
    EXPECT_TRUE(Logged("user.Routing", framework::LOG_WARN).empty());
}

// Catches a name outside the protocol table changing command statuses or reporting success.
TEST_F(StartStopTest, UnknownProtocolNameChangesNothingAndReportsFalse)
{
    EXPECT_FALSE(CStartStopRoutingProtocol::StartStopRoutingProtocol(false, "Nope", kConfigClass));
    EXPECT_TRUE(core::CRpcManagerForTest::GetSent().empty());
    EXPECT_FALSE(Statuses(m_fx.Config(0))[0].has_value());
}

// Catches offline ports being asked outside simulation, and ports of other groups being skipped.
TEST_F(StartStopTest, OfflinePortsAreSkippedOutsideSimulation)
{
    core::CPort* other = m_fx.AddPort("Port 3", "//10.0.0.1/1/3", true, m_fx.AddPortGroup("Group 2"));
    m_fx.AddProtocolConfig<CTestProtocolConfig>(m_fx.AddRouter(other, "Router 3"));
    m_fx.Port(0)->SetOnline(false);
    CStartStopRoutingProtocol::StartStopRoutingProtocol(true, "Rip", kConfigClass);
    EXPECT_TRUE(Sent(m_fx.Port(0)).empty());
    EXPECT_EQ(ControlTexts(m_fx.Port(1)),
              (std::vector<std::string>{"ngc_1.ControlStack START 68", "ngc_1.ControlStack START 68"}));
    EXPECT_EQ(ControlTexts(other).size(), 2u);
    EXPECT_FALSE(Statuses(m_fx.Config(0))[1].has_value());
}

/// Daemons of the simulator: finished reconfiguring, every control a Success.
struct SimulatedDaemons {
    void Reconfig(unsigned short, molbus::Message* msg, void*)
    {
        *msg = ReconfigStateReply("ngc_1", ReconfigurationDaemonState_t::FINISHED);
    }
    void Control(unsigned short, molbus::Message* msg, void*) { *msg = StatusReply("ngc_1.ControlStack", "Success"); }
};

class StartStopSimulationTest : public StartStopTest {
protected:
    StartStopSimulationTest() : StartStopTest({.simulation = true, .online = false})
    {
        core::CRpcSimulator* sim = core::CRpcSimulator::Instance(true);
        sim->AddResponseDelegate("ngc_1.GetReconfigurationState",
                                 core::RpcMessageDelegate(fastdelegate::MakeDelegate(&m_daemons, &SimulatedDaemons::Reconfig)),
                                 nullptr);
        sim->AddResponseDelegate("ngc_1.ControlStack",
                                 core::RpcMessageDelegate(fastdelegate::MakeDelegate(&m_daemons, &SimulatedDaemons::Control)),
                                 nullptr);
    }
    SimulatedDaemons m_daemons;
};

// Catches offline ports skipped in simulation mode.
TEST_F(StartStopSimulationTest, OfflinePortsAreServedInSimulation)
{
    EXPECT_TRUE(CStartStopRoutingProtocol::StartStopRoutingProtocol(true, "Bgp", kConfigClass));
    EXPECT_EQ(Sent(m_fx.Port(0)), (std::vector<std::string>{"ngc_1.GetReconfigurationState", "ngc_1.ControlStack"}));
    EXPECT_TRUE(m_fx.Config(0)->m_started);
    EXPECT_TRUE(m_fx.Config(1)->m_started);
}

// Catches configurations of non-routers or unknown handles being collected.
TEST_F(StartStopTest, ProtocolsFromRoutersInListOrder)
{
    auto* command = framework::CScriptableCreator().CreateT<kelvane::CProtocolEstablishCommand>(&m_fx.Project());
    auto& list = command->GetProtocolList();
    for (uint32_t h : {m_fx.Router(1)->GetObjectHandle(), m_fx.Port(0)->GetObjectHandle(), 0xDEADu,
                       m_fx.Router(0)->GetObjectHandle()})
        list.Add(h);
    framework::ScriptableVec found;
    CStartStopRoutingProtocol::GetProtosFromRouters(kConfigClass, list, found);
    EXPECT_EQ(found, (framework::ScriptableVec{m_fx.Config(1), m_fx.Config(0)}));
}

// Catches routers marked deleted passed over: the list's routers are taken by
// handle whatever their state, as the host's framework may keep a router
// marked deleted, with its children, until the purge (the stand-in detaches
// them at once; the child is put back to show it).
TEST_F(StartStopTest, ProtocolsFromARouterMarkedDeletedAreTaken)
{
    auto* router = framework::CScriptableCreator().CreateT<core::CRouter>(&m_fx.Project());
    auto* config = framework::CScriptableCreator().Create(kConfigClass, router);
    router->MarkDelete(true, false);
    ASSERT_TRUE(router->AddObject(*config));
    auto* command = framework::CScriptableCreator().CreateT<kelvane::CProtocolEstablishCommand>(&m_fx.Project());
    auto& list = command->GetProtocolList();
    list.Add(router->GetObjectHandle());
    framework::ScriptableVec found;
    CStartStopRoutingProtocol::GetProtosFromRouters(kConfigClass, list, found);
    EXPECT_EQ(found, framework::ScriptableVec{config});
    config->MarkDelete();
}

} // namespace
} // namespace zel::test
