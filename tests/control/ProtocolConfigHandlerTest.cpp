#include "control/ProtocolConfigHandler.h"

#include <gtest/gtest.h>

#include <new>
#include <ostream>
#include <stdexcept>

#include "ControlTestSupport.h"
#include "RowName.h"
#include "control/RoutingApplySubContext.h"
#include "core/ApplyContext.h"
#include "core/RpcManagerForTest.h"
#include "core/RpcTransport.h"
#include "framework/TaskManager.h"
#include "framework/TaskManagerForTest.h"
#include "ilmsg/Requests.h"

namespace zel::test {
namespace {

using kelvane::CProtocolConfigHandler;
using kelvane::routingtypes_1_bll::ReconfigurationDaemonState_t;
using kelvane::routingtypes_1_bll::StatusCode_t;

class ProtocolConfigHandlerTest : public ControlTest {
protected:
    CProtocolConfigHandler& H() { return CProtocolConfigHandler::Instance(); }
    void KeepInProgress(const std::string& iface)
    {
        core::CRpcTransport::Instance().SetReplyForTest(
            iface + ".GetReconfigurationState", ReconfigStateReply(iface, ReconfigurationDaemonState_t::IN_PROGRESS));
    }
    void PushStates(const std::string& iface, std::vector<ReconfigurationDaemonState_t> states)
    {
        for (auto state : states)
            core::CRpcTransport::Instance().PushReplyForTest(iface + ".GetReconfigurationState",
                                                             ReconfigStateReply(iface, state));
    }
    std::vector<std::string> Fatal() const { return Logged("user.kelvane", framework::LOG_FATAL); }
};

// Catches a wrong bit of a name, case-insensitive matching, or a duplicate adding twice.
TEST_F(ProtocolConfigHandlerTest, ProtocolBitsOfNames)
{
    const struct {
        std::vector<std::string> names;
        unsigned bits;
    } rows[] = {
        {{"Bgp", "Ospfv2"}, 0x3},  {{"Stp"}, 0x10400},           {{}, 0},           {{"bgp"}, 0},
        {{"Nope"}, 0},             {{"Rip", "Rip"}, 0x44},       {{"Pim", "Bfd"}, 0x200100},
        {{"Isis", "Rsvp", "Ldp", "Ospfv3", "Lacp"}, 0x400B8},
    };
    for (const auto& row : rows)
        EXPECT_EQ(H().GetProtocolBits(row.names), row.bits) << ::testing::PrintToString(row.names);
}

// Catches a control request to the wrong interface, a wrong command text, or
// a request sent for an index outside 0-4.
TEST_F(ProtocolConfigHandlerTest, StackControlSendsOneControlStackToTheIndexedInterface)
{
    const struct {
        StatusCode_t (CProtocolConfigHandler::*op)(const core::CPort&, int, molbus::Message, unsigned,
                                                   const std::vector<unsigned>&);
        const char* command;
    } ops[] = {{&CProtocolConfigHandler::StartStack, "START"},
               {&CProtocolConfigHandler::StopStack, "STOP"},
               {&CProtocolConfigHandler::EstablishStack, "ESTABLISH"},
               {&CProtocolConfigHandler::AdvertiseStack, "ADVERTISE"}};
    core::CPort* port = m_fx.Port(0);
    for (const auto& op : ops) {
        for (int stack = 0; stack < 5; ++stack) {
            core::CRpcManagerForTest::Reset();
            EXPECT_EQ((H().*op.op)(*port, stack, molbus::Message(), 0x22, {7, 9}), StatusCode_t::Success);
            const auto sent = Requests(port);
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].get_request_name(), std::string(kelvane::DaemonInterfaceName(stack)) + ".ControlStack");
            const molbus::Tm_struct& command = sent[0].get_member_struct(molbus::Message::BODY, "command");
            EXPECT_EQ(command.get_member_string("ControlType"), op.command);
            EXPECT_EQ(command.get_member_uint32("ProtocolBits"), 0x22u);
            const molbus::Tm_array& ids = command.get_member_array("EntityIdList");
            ASSERT_EQ(ids.size(), 2u);
            EXPECT_EQ(ids.get_uint32(1), 9u);
        }
        for (int stack : {-1, 5, 7}) {
            core::CRpcManagerForTest::Reset();
            EXPECT_EQ((H().*op.op)(*port, stack, molbus::Message(), 0x1, {}), StatusCode_t::Failure);
            EXPECT_TRUE(Sent(port).empty());
        }
    }
}

// Catches a reply status that is not passed back as the daemon said it.
TEST_F(ProtocolConfigHandlerTest, StackControlReturnsTheReplyStatus)
{
    const struct {
        const char* status;
        StatusCode_t expected;
    } rows[] = {{"Success", StatusCode_t::Success}, {"Failure", StatusCode_t::Failure}, {"Odd", StatusCode_t::Max}};
    for (const auto& row : rows) {
        core::CRpcTransport::Instance().PushReplyForTest("ngs_1.ControlStack",
                                                         StatusReply("ngs_1.ControlStack", row.status));
        EXPECT_EQ(H().StartStack(*m_fx.Port(0), 2, molbus::Message(), 0x40000, {}), row.expected) << row.status;
    }
}

// Catches a request that carries an earlier request's command, or a status
// read from an earlier reply, when the handler's own requests follow one
// another.
TEST_F(ProtocolConfigHandlerTest, SuccessiveOwnRequestsCarryTheirOwnCommandAndStatus)
{
    const struct {
        bool establish;
        unsigned id;
        const char* status;
        StatusCode_t expected;
    } rows[] = {{true, 11, "Success", StatusCode_t::Success},
                {false, 12, "Failure", StatusCode_t::Failure},
                {true, 13, "Odd", StatusCode_t::Max},
                {true, 14, "Success", StatusCode_t::Success}};
    core::CPort* port = m_fx.Port(0);
    core::CRpcManagerForTest::Reset();
    for (const auto& row : rows) {
        core::CRpcTransport::Instance().PushReplyForTest("ngc_1.ControlStack",
                                                         StatusReply("ngc_1.ControlStack", row.status));
        EXPECT_EQ(row.establish ? H().EstablishStack(*port, 0, 0x1, row.id) : H().AdvertiseStack(*port, 0, 0x1, row.id),
                  row.expected)
            << row.id;
    }
    const auto sent = Requests(port);
    ASSERT_EQ(sent.size(), std::size(rows));
    for (std::size_t i = 0; i < sent.size(); ++i) {
        const molbus::Tm_struct& command = sent[i].get_member_struct(molbus::Message::BODY, "command");
        EXPECT_EQ(command.get_member_string("ControlType"), rows[i].establish ? "ESTABLISH" : "ADVERTISE") << i;
        const molbus::Tm_array& ids = command.get_member_array("EntityIdList");
        ASSERT_EQ(ids.size(), 1u);
        EXPECT_EQ(ids.get_uint32(0), rows[i].id);
    }
}

// Catches a poll that queries or yields a different number of times than the
// estimate plus two, or moves the clock other than 1000 ms per unfinished answer.
TEST_F(ProtocolConfigHandlerTest, PollingYieldsOnTheClockForTheEstimatePlusTwoQueries)
{
    core::CPort* port = m_fx.Port(0);
    KeepInProgress("ngc_1");
    for (unsigned estimate : {0u, 3u}) {
        core::CRpcManagerForTest::Reset();
        framework::CTaskManagerForTest::Reset();
        if (estimate)
            H().SetEstimatedReconfigTimeout(port, 0, estimate);
        EXPECT_FALSE(H().IsReconfigCompleted(port, 0));
        EXPECT_EQ(Sent(port).size(), estimate + 2);
        EXPECT_EQ(framework::CTaskManager::Instance().NowMs(), (estimate + 2) * 1000u);
        EXPECT_EQ(H().GetCcpuEstimatedReconfigTimeout(port, 0), estimate) << "an unfinished poll keeps the estimate";
    }
    EXPECT_EQ(Logged("vorsand.routing.kelvane", framework::LOG_INFO).back(),
              "IsReconfigFinished returning false after 3 sec. on port = //10.0.0.1/1/1");
}

// Catches a miscount of the unfinished answers, or an estimate that survives a finished poll.
TEST_F(ProtocolConfigHandlerTest, FinishedPollCountsUnfinishedAnswersAndResetsTheEstimate)
{
    core::CPort* port = m_fx.Port(0);
    H().SetEstimatedReconfigTimeout(port, 0, 3);
    PushStates("ngc_1", {ReconfigurationDaemonState_t::IN_PROGRESS, ReconfigurationDaemonState_t::IFS_PENDING});
    EXPECT_TRUE(H().IsReconfigCompleted(port, 0));
    EXPECT_EQ(Sent(port).size(), 3u);
    EXPECT_EQ(framework::CTaskManager::Instance().NowMs(), 2000u);
    EXPECT_EQ(H().GetCcpuEstimatedReconfigTimeout(port, 0), 0u);
    EXPECT_EQ(Logged("vorsand.routing.kelvane", framework::LOG_INFO).back(),
              "IsReconfigFinished true, No. of queries = 2 port = //10.0.0.1/1/1");
}

// Catches a smaller estimate replacing a larger one, or a reset that removes the entry.
TEST_F(ProtocolConfigHandlerTest, EstimatesKeepTheLargestUntilReset)
{
    core::CPort* port = m_fx.Port(0);
    core::CPort* sameGroup = m_fx.Port(1);
    EXPECT_EQ(H().GetCcpuEstimatedReconfigTimeout(port, 2), 0u);
    H().SetEstimatedReconfigTimeout(port, 2, 10);
    H().SetEstimatedReconfigTimeout(port, 2, 5);
    EXPECT_EQ(H().GetCcpuEstimatedReconfigTimeout(sameGroup, 2), 10u) << "estimates belong to the port group";
    EXPECT_EQ(H().GetCcpuEstimatedReconfigTimeout(port, 1), 0u);
    H().ResetCcpuEstimatedReconfigTimeout(port, 2);
    H().SetEstimatedReconfigTimeout(port, 2, 5);
    EXPECT_EQ(H().GetCcpuEstimatedReconfigTimeout(port, 2), 5u);
}

// Catches a port without a physical port being accepted silently.
TEST_F(ProtocolConfigHandlerTest, PortWithoutPhysicalPortIsAnInternalError)
{
    auto* lone = framework::CScriptableCreator().CreateT<core::CPort>(&m_fx.Project());
    try {
        H().GetCcpuEstimatedReconfigTimeout(lone, 0);
        FAIL() << "no error";
    } catch (const framework::CZelLogicError& e) {
        EXPECT_NE(std::string(e.what()).find("Invalid physical port while getting results protocol flag."
                                             " Expression: physicalPort"),
                  std::string::npos);
    }
}

// Catches a query of all stacks in stack order, or one that goes on past the first unfinished daemon.
TEST_F(ProtocolConfigHandlerTest, QueryOfAllStacksStopsAtTheFirstUnfinishedDaemon)
{
    core::CPort* port = m_fx.Port(0);
    KeepInProgress("PIM_1");
    EXPECT_FALSE(H().IsReconfigCompleted(port, -1));
    const auto sent = Requests(port);
    ASSERT_EQ(sent.size(), 6u);
    const char* expected[] = {"ngc_1", "ngs_1", "PIM_1"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(sent[i].get_request_name(), std::string(expected[i]) + ".GetReconfigurationState");
        EXPECT_EQ(U32(sent[i], "ProtocolBits"), 0xFFFFFFFFu);
    }
}

// Catches stacks out of order, a missing wait before a stack, a counter that
// differs between the stacks of one call or does not rise after it.
TEST_F(ProtocolConfigHandlerTest, ReconfigureAllStacksInOrderWithOneCounter)
{
    core::CPort* port = m_fx.Port(0);
    for (unsigned call = 0; call < 2; ++call) {
        core::CRpcManagerForTest::Reset();
        H().ReconfigStack(port, -1);
        const auto sent = Requests(port);
        ASSERT_EQ(sent.size(), 10u);
        for (size_t stack = 0; stack < 5; ++stack) {
            const std::string iface = kelvane::DaemonInterfaceName(stack);
            EXPECT_EQ(sent[2 * stack].get_request_name(), iface + ".GetReconfigurationState");
            EXPECT_EQ(sent[2 * stack + 1].get_request_name(), iface + ".ReconfigureStack");
            EXPECT_EQ(U32(sent[2 * stack + 1], "ProtocolBits"), 0xFFFFFFFFu);
            EXPECT_EQ(U32(sent[2 * stack + 1], "ReconfigureCounter"), call);
        }
    }
    EXPECT_EQ(H().GetReconfigureCounter(), 2u);
}

// Catches later stacks still sent, a counter that rises, or a missing or repeated Fatal message.
TEST_F(ProtocolConfigHandlerTest, UnfinishedStackStopsThePortAndKeepsTheCounter)
{
    core::CPort* port = m_fx.Port(0);
    KeepInProgress("ngs_1");
    H().ReconfigStack(port, -1);
    EXPECT_EQ(Sent(port), (std::vector<std::string>{"ngc_1.GetReconfigurationState", "ngc_1.ReconfigureStack",
                                                    "STP_1.GetReconfigurationState", "STP_1.ReconfigureStack",
                                                    "ngs_1.GetReconfigurationState", "ngs_1.GetReconfigurationState"}));
    EXPECT_EQ(Fatal(), (std::vector<std::string>{"Routing daemon reconfiguration not completed on port Port 1."}));
    EXPECT_EQ(H().GetReconfigureCounter(), 0u);

    ScriptHealthyDaemons();
    core::CRpcManagerForTest::Reset();
    H().ReconfigStack(port, -1);
    const auto sent = Requests(port);
    ASSERT_EQ(sent.size(), 10u);
    EXPECT_EQ(U32(sent[9], "ReconfigureCounter"), 0u);
    EXPECT_EQ(H().GetReconfigureCounter(), 1u);
}

// Catches the polled port read after another task freed it during a yield
// of its own poll (a use after free under the sanitizer), a Fatal message or
// later stacks sent for a port that is gone, or a counter that rises.
TEST_F(ProtocolConfigHandlerTest, PortFreedDuringItsPollEndsItsReconfiguration)
{
    core::CPort* port = m_fx.Port(0);
    const framework::ObjectHandle handle = port->GetObjectHandle();
    PushStates("STP_1", {ReconfigurationDaemonState_t::IN_PROGRESS});
    FreeAt(500, {port});
    H().ReconfigStack(port, -1);
    EXPECT_EQ(SentTo(handle), (std::vector<std::string>{"ngc_1.GetReconfigurationState", "ngc_1.ReconfigureStack",
                                                        "STP_1.GetReconfigurationState"}));
    EXPECT_TRUE(Fatal().empty());
    EXPECT_EQ(H().GetReconfigureCounter(), 0u);
    EXPECT_EQ(Logged("vorsand.routing.kelvane", framework::LOG_WARN),
              (std::vector<std::string>{"IsReconfigFinished port //10.0.0.1/1/1 was deleted, poll ends",
                                        "Port Port 1 was deleted during its reconfiguration, later stacks skipped"}));
}

// Catches an index outside 0-4 that sends a request or keeps the counter.
TEST_F(ProtocolConfigHandlerTest, ReconfigureUnknownStackSendsNothingButCounts)
{
    H().ReconfigStack(m_fx.Port(0), 7);
    EXPECT_TRUE(Sent(m_fx.Port(0)).empty());
    EXPECT_EQ(H().GetReconfigureCounter(), 1u);
}

class RoutingApplyTest : public ProtocolConfigHandlerTest {
protected:
    RoutingApplyTest() { CProtocolConfigHandler::Init(); }
};

// Catches an apply that misses an online port, touches an offline one, or
// reconfigures the stacks out of order.
TEST_F(RoutingApplyTest, ApplyReconfiguresEveryOnlinePortsFiveStacks)
{
    core::CPort* offline = m_fx.AddPort("Port 3", "//10.0.0.1/1/3", false);
    ASSERT_TRUE(core::ApplyContext::ApplyProject(m_fx.Project()));
    for (size_t i = 0; i < 2; ++i) {
        // The MPLS results handler's apply subscribes each port with routers first.
        std::vector<std::string> expected{"ngc_1.RequestLabeledNiNotification", "ngc_1.SetLabelResolutionMode"};
        for (const kelvane::DaemonInterface& daemon : kelvane::DAEMON_INTERFACES) {
            expected.push_back(std::string(daemon.name) + ".GetReconfigurationState");
            expected.push_back(std::string(daemon.name) + ".ReconfigureStack");
        }
        EXPECT_EQ(Sent(m_fx.Port(i)), expected);
    }
    EXPECT_TRUE(Sent(offline).empty());
    EXPECT_EQ(H().GetReconfigureCounter(), 2u);
}

// Catches a later port of the sub-context's list read after another task
// freed it during the first port's poll (a use after free under the sanitizer).
TEST_F(RoutingApplyTest, PortFreedDuringAnotherPortsPollIsSkipped)
{
    const framework::ObjectHandle second = m_fx.Port(1)->GetObjectHandle();
    PushStates("ngc_1", {ReconfigurationDaemonState_t::IN_PROGRESS});
    FreeAt(500, {m_fx.Port(1)});
    ASSERT_TRUE(core::ApplyContext::ApplyProject(m_fx.Project()));
    // The MPLS results handler subscribes both ports before any reconfiguration.
    const std::vector<std::string> subscription{"ngc_1.RequestLabeledNiNotification", "ngc_1.SetLabelResolutionMode"};
    EXPECT_EQ(Sent(m_fx.Port(0)).size(), subscription.size() + 11u);
    EXPECT_EQ(SentTo(second), subscription);
    EXPECT_EQ(H().GetReconfigureCounter(), 1u);
    EXPECT_EQ(Logged("vorsand.routing.kelvane", framework::LOG_WARN),
              (std::vector<std::string>{"Port Port 2 was deleted before its reconfiguration, skipped"}));
}

// Catches an error that leaves the sub-context's destructor (it would end the
// host) or stops the ports after the failing one.
TEST_F(RoutingApplyTest, ErrorOnOnePortIsLoggedAndTheNextPortIsReconfigured)
{
    auto* lone = framework::CScriptableCreator().CreateT<core::CPort>(&m_fx.Project());
    lone->SetName("Lone Port");
    lone->SetOnline(true);
    m_fx.Project().RemoveObject(*m_fx.Port(1));
    m_fx.Project().AddObject(*m_fx.Port(1));
    EXPECT_NO_THROW(core::ApplyContext::ApplyProject(m_fx.Project()));
    // Two label-subscription requests, then two per stack.
    EXPECT_EQ(Sent(m_fx.Port(1)).size(), 12u);
    const auto fatal = Fatal();
    ASSERT_FALSE(fatal.empty());
    for (const std::string& text : fatal)
        EXPECT_NE(text.find("Lone Port"), std::string::npos) << text;
}

struct PortStepFailure {
    const char* name;
    bool stateDue; ///< the first port's state subscription is due: its registration sends first
    bool outOfMemory;
    std::vector<std::string> fatal;
};

void PrintTo(const PortStepFailure& r, std::ostream* os) { *os << r.name; }

const PortStepFailure kPortStepFailures[] = {
    {"RegistrationOutOfMemory", true, true, {}},
    {"RegistrationFails", true, false, {"Routing state registration failed on port Port 1: daemon gone"}},
    {"ReconfigurationOutOfMemory", false, true, {}},
    {"ReconfigurationFails", false, false, {"Routing daemon reconfiguration failed on port Port 1: daemon gone"}},
};

class PortStepFailureTest : public RoutingApplyTest, public ::testing::WithParamInterface<PortStepFailure> {};

// Catches running out of memory in a port's step taken for a daemon failure
// (logged at Fatal, the apply's caller never told), and any other error of a
// step that ends the apply or keeps the ports from being reconfigured.
TEST_P(PortStepFailureTest, OnlyRunningOutOfMemoryEndsTheApply)
{
    const PortStepFailure& row = GetParam();
    if (row.stateDue)
        kelvane::CProtocolAsyncResultsHandler::Instance().SetRegisterStateResult(0x2, 0, m_fx.Port(0), true);
    // The MPLS results handler's apply sends each port two requests first;
    // the fifth send is the sub-context's first, to the first port.
    const bool outOfMemory = row.outOfMemory;
    core::CRpcManagerForTest::OnSend(
        5,
        [outOfMemory] {
            if (outOfMemory)
                throw std::bad_alloc();
            throw std::runtime_error("daemon gone");
        },
        true);
    const std::vector<std::string> subscription{"ngc_1.RequestLabeledNiNotification", "ngc_1.SetLabelResolutionMode"};
    if (row.outOfMemory) {
        EXPECT_THROW(core::ApplyContext::ApplyProject(m_fx.Project()), std::bad_alloc);
        EXPECT_EQ(Sent(m_fx.Port(1)), subscription);
    } else {
        EXPECT_NO_THROW(core::ApplyContext::ApplyProject(m_fx.Project()));
        // A failed registration still leaves its port's stacks reconfigured.
        EXPECT_EQ(Sent(m_fx.Port(0)).size(), subscription.size() + (row.stateDue ? 11u : 1u));
        EXPECT_EQ(Sent(m_fx.Port(1)).size(), subscription.size() + 10u);
    }
    EXPECT_TRUE(core::CRpcManagerForTest::SendHookReached());
    EXPECT_EQ(Fatal(), row.fatal);
}

INSTANTIATE_TEST_SUITE_P(Steps, PortStepFailureTest, ::testing::ValuesIn(kPortStepFailures), zel::test::RowName);

// Catches running out of memory thrown out of the sub-context's end while
// another exception unwinds (the program would end): it is logged there.
TEST_F(RoutingApplyTest, OutOfMemoryWhileAnotherExceptionUnwindsIsLogged)
{
    struct Ending {
        core::ApplySubContext* context;
        ~Ending() noexcept(false) { delete context; }
    };
    core::CRpcManagerForTest::OnSend(1, [] { throw std::bad_alloc(); }, true);
    try {
        Ending ending{kelvane::RoutingApplySubContext::Create()};
        ASSERT_NE(ending.context, nullptr);
        ending.context->AddPort(m_fx.Port(0));
        ending.context->AddPort(m_fx.Port(1));
        throw std::runtime_error("apply failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(Fatal(), (std::vector<std::string>{"Routing daemon reconfiguration failed on port Port 1: std::bad_alloc"}));
    EXPECT_EQ(Sent(m_fx.Port(1)).size(), 10u);
}

} // namespace
} // namespace zel::test
