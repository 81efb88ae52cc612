/*
 * Tests the wait-for-routing-events command against a simulated RPC layer. SchedulerDaemons
 * answers every event-scheduler request: it records who was asked, and it reports IN_PROGRESS for
 * as many answers as a test sets. Each test sets up busy daemons, port states or a scheduled task,
 * runs Execute, and checks the questions asked, the seconds elapsed, the status text, the begin
 * and end flap events, and the user or debug log. The shown cases fit a cycle that walks the ports
 * in order, asks each port its four requests in list order, and stops at the first busy answer.
 */
#include "control/WaitForRoutingEventsCommand.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "WaitTestSupport.h"
#include "ProjectFixture.h"
#include "core/RpcManagerForTest.h"
#include "framework/EventMessageForTest.h"
#include "framework/LoggerForTest.h"
#include "framework/TaskManagerForTest.h"
#include "plugin/init.h"
#include "framework/EventMessage.h"
#include "framework/Logger.h"
#include "framework/TaskManager.h"
#include "ilmsg/RoutingTypes.h"
#include "molbus/Struct.h"

namespace zel::kelvane::test {

using namespace zel::framework;
using routingtypes_1_bll::Daemon_t;
using routingtypes_1_bll::EventSchedulerDaemonState_t;

namespace {

// These are the four daemon questions, in the order the command asks them of each port; AllAsked
// builds the expected lists from this same order.
constexpr const char* SCHEDULER_REQUESTS[] = {"ngc_1.GetEventSchedulerState", "ngs_1.GetEventSchedulerState",
                                              "PIM_1.GetEventSchedulerState", "STP_1.GetEventSchedulerState"};

/// Answers the event-scheduler requests in the daemons' place: a (port,
/// request) pair stays IN_PROGRESS for the number of answers set, and each
/// question is recorded.
class SchedulerDaemons {
public:
    // Hooks Answer into the RPC simulator for every request name, with no user data; as the
    // fixture's first member, it is built before the command.
    SchedulerDaemons()
    {
        for (const char* name : SCHEDULER_REQUESTS)
            core::CRpcSimulator::Instance(true)->AddResponseDelegate(
                name, core::CRpcSimulator::ResponseDelegate(fastdelegate::MakeDelegate(this, &SchedulerDaemons::Answer)),
                nullptr);
    }

    /// -1 stays busy for ever.
    void SetBusy(const core::CPort* port, const std::string& request, int answers) { m_busy[{port->GetObjectHandle(), request}] = answers; }
    void SetDaemonValue(int value) { m_daemonValue = value; }
    /// Runs once, as the daemon answers the request: what happens on the port meanwhile.
    void OnAnswer(const std::string& request, std::function<void()> action)
    {
        m_onAnswer[request] = std::move(action);
    }
    /// "<port name> <request>" of each question, in order.
    const std::vector<std::string>& Asked() const { return m_asked; }
    void ClearAsked() { m_asked.clear(); }

private:
    void Answer(unsigned short, molbus::Message* msg, void*)
    {
        // The port is taken from the last request the test RPC manager recorded as sent, so this
        // assumes each request is answered before the next one is sent.
        const core::CRpcManagerForTest::SentRecord& sent = core::CRpcManagerForTest::GetSent().back();
        const std::string name = msg->get_request_name();
        m_asked.push_back(CHandleRegistry::Instance().Find(sent.port)->GetName() + " " + name);
        // operator[] inserts 0 for a pair never set, so that daemon answers FINISHED at once. With
        // a count of 2, the answers are IN_PROGRESS (2→1), IN_PROGRESS (1→0), then FINISHED; a
        // negative count is never decremented, so it stays busy.
        int& busy = m_busy[{sent.port, name}];
        const bool inProgress = busy != 0;
        if (busy > 0)
            --busy;
        routingtypes_1_bll::EventSchedulerState_t state;
        state.daemon = static_cast<Daemon_t>(m_daemonValue);
        state.daemonState = inProgress ? EventSchedulerDaemonState_t::IN_PROGRESS : EventSchedulerDaemonState_t::FINISHED;
        auto status = std::make_unique<molbus::Tm_struct>();
        WriteRecord(state, *status);
        // The request's members are replaced by a REPLY whose body member status owns a struct
        // holding the written state.
        msg->clear_members();
        msg->set_msg_type(molbus::Message::REPLY);
        msg->add_member_and_own(molbus::Message::BODY, "status", std::move(status));
        // extract removes the action before it runs, so it fires on the first answer to that
        // request name from any port, and never again.
        if (const auto action = m_onAnswer.extract(name))
            action.mapped()();
    }

    // Keyed by port handle and request name, so a daemon can be busy on one port only.
    std::map<std::pair<ObjectHandle, std::string>, int> m_busy;
    std::map<std::string, std::function<void()>> m_onAnswer;
    std::vector<std::string> m_asked;
    int m_daemonValue = 0;
};

const std::vector<std::string> BOTH_MARKERS = {"Event Wait For Routing Events Begins", "Event Wait For Routing Events Ends"};

std::vector<std::string> AllAsked(const std::string& port)
{
    std::vector<std::string> asked;
    for (const char* name : SCHEDULER_REQUESTS)
        asked.push_back(port + " " + name);
    return asked;
}

class WaitForRoutingEventsTest : public zel::test::ProjectTest {
protected:
    static void SetUpTestSuite() { PluginRegister(); }

    // Whole seconds of the test clock. Each wait cycle starts after a one-second yield, so this
    // counts cycles: one when nothing is busy, three when a daemon stays busy for two answers.
    uint64_t Seconds() const { return CTaskManager::Instance().NowMs() / 1000; }
    // The info lines meant for the user: one for each cycle that met a busy daemon.
    std::vector<std::string> UserMessages() const { return m_capture.Texts("user.Routing", LOG_INFO); }

    SchedulerDaemons m_daemons;
    CommandGuard<CWaitForRoutingEventsCommand> m_command;
    LogCaptureForTest m_capture;
};

} // namespace

TEST_F(WaitForRoutingEventsTest, AllPortsDoneEndsAfterTheFirstCycle)
{
    // The default limit of 30 seconds is also the progress maximum checked below.
    EXPECT_EQ(m_command->GetWaitMode(), CWaitForRoutingEventsCommand::WAIT_FOR_ALL_ROUTING);
    EXPECT_EQ(m_command->GetWaitTimeout(), 30u);
    m_command->Execute();
    EXPECT_EQ(m_command->GetStatus(), "Routing Events done.");
    EXPECT_EQ(Seconds(), 1u);
    std::vector<std::string> expected = AllAsked("Port 1");
    for (const std::string& s : AllAsked("Port 2"))
        expected.push_back(s);
    EXPECT_EQ(m_daemons.Asked(), expected);
    EXPECT_EQ(FlapEvents(), BOTH_MARKERS);
    EXPECT_EQ(m_command->GetProgressMaxValue(), 30);
    EXPECT_EQ(m_command->GetProgressCurrentValue(), 1);
    EXPECT_EQ(m_command->GetProgressCurrentStepName(), "Waiting for Routing Events");
    EXPECT_TRUE(m_command->GetProgressIsCancellable());
    EXPECT_TRUE(UserMessages().empty());
}

// The first busy daemon ends a cycle: neither the port's other daemons nor
// later ports are asked, and the user hears of it once per cycle.
TEST_F(WaitForRoutingEventsTest, BusyDaemonStopsTheCycleUntilDone)
{
    // ngs is the second question, so each busy cycle asks Port 1 only ngc and ngs. The cycles at 1
    // and 2 seconds are busy, and the one at 3 seconds asks everything.
    m_daemons.SetBusy(m_fx.Port(0), "ngs_1.GetEventSchedulerState", 2);
    m_command->Execute();
    EXPECT_EQ(Seconds(), 3u);
    const std::vector<std::string> busyCycle = {"Port 1 ngc_1.GetEventSchedulerState", "Port 1 ngs_1.GetEventSchedulerState"};
    std::vector<std::string> expected = busyCycle;
    expected.insert(expected.end(), busyCycle.begin(), busyCycle.end());
    for (const char* port : {"Port 1", "Port 2"})
        for (const std::string& s : AllAsked(port))
            expected.push_back(s);
    EXPECT_EQ(m_daemons.Asked(), expected);
    EXPECT_EQ(UserMessages(), std::vector<std::string>(2, "Routing event still in progress on port Port 1."));
    EXPECT_EQ(m_command->GetStatus(), "Routing Events done.");
}

// A time-out T allows T + 1 cycles and is no failure; 0 waits without limit.
TEST_F(WaitForRoutingEventsTest, TimeOutEndsTheWaitNormally)
{
    struct Row {
        uint32_t timeout;
        int busyAnswers;
        uint64_t seconds;
    };
    // Each row holds the timeout, the busy answers of Port 2's last daemon (-1 means busy for
    // ever), and the expected seconds. With {1,-1,2} there are cycles at 1 and 2 seconds, and then
    // the limit ends the wait. With {0,6,7} there are six busy cycles and one finished cycle. With
    // {5,2,3} the wait finishes before the limit.
    const Row rows[] = {{1, -1, 2}, {3, -1, 4}, {0, 6, 7}, {5, 2, 3}};
    for (const Row& r : rows) {
        // Restarts the clock so each row's seconds count from zero.
        CTaskManagerForTest::Reset();
        m_daemons.SetBusy(m_fx.Port(1), "STP_1.GetEventSchedulerState", r.busyAnswers);
        m_command->SetWaitTimeout(r.timeout);
        m_command->Execute();
        EXPECT_EQ(Seconds(), r.seconds) << r.timeout;
        EXPECT_EQ(m_command->GetStatus(), "Routing Events done.");
    }
}

// Setting the time-out to 0 during the wait lifts the limit from the next cycle on.
TEST_F(WaitForRoutingEventsTest, TimeOutChangedToZeroWhileWaiting)
{
    m_daemons.SetBusy(m_fx.Port(0), "ngc_1.GetEventSchedulerState", 4);
    m_command->SetWaitTimeout(1);
    // At 0.5 s, before the first cycle, the limit drops to 0. A limit of 1 would end the wait at 2
    // seconds; here it runs four busy cycles and a fifth, finished one.
    CTaskManager::Instance().Schedule(500, [this] { m_command->SetWaitTimeout(0); });
    m_command->Execute();
    EXPECT_EQ(Seconds(), 5u);
}

// A cancel is seen right after the next yield; nothing is asked then.
TEST_F(WaitForRoutingEventsTest, CancelEndsAfterTheNextYield)
{
    m_daemons.SetBusy(m_fx.Port(0), "ngc_1.GetEventSchedulerState", -1);
    m_command->SetWaitTimeout(0);
    // At 1.5 s, between the cycles at 1 and 2 seconds, the record is cleared and the cancel is
    // set. The 2-second yield returns, the cancel is seen, and no question follows.
    CTaskManager::Instance().Schedule(1500, [this] {
        m_daemons.ClearAsked();
        m_command->SetProgressCancelled(true);
    });
    m_command->Execute();
    EXPECT_EQ(Seconds(), 2u);
    EXPECT_TRUE(m_daemons.Asked().empty());
    EXPECT_EQ(m_command->GetStatus(), "Routing Events done.");
    EXPECT_EQ(FlapEvents(), BOTH_MARKERS);
    // Reset also clears the cancel flag, which leaves the command ready to run again.
    EXPECT_TRUE(m_command->Reset());
    EXPECT_FALSE(m_command->GetProgressCancelled());
}

// Offline and deleted ports count as done without being asked; a port freed
// while the wait yields must not be touched.
TEST_F(WaitForRoutingEventsTest, OfflineAndDeletedPortsCountAsDone)
{
    m_fx.Port(0)->SetOnline(false);
    m_daemons.SetBusy(m_fx.Port(1), "ngc_1.GetEventSchedulerState", -1);
    m_command->SetWaitMode(CWaitForRoutingEventsCommand::WAIT_FOR_PORTS);
    m_command->GetPortList().Assign({m_fx.Port(0)->GetObjectHandle(), m_fx.Port(1)->GetObjectHandle()});
    // At 0.5 s Port 2 is deleted and purged. With Port 1 offline, the cycle at 1 second has
    // nothing to ask, even though Port 2 was set busy for ever.
    CTaskManager::Instance().Schedule(500, [this] {
        m_fx.Port(1)->MarkDelete();
        CScriptable::PurgeDeleted();
    });
    m_command->Execute();
    EXPECT_EQ(Seconds(), 1u);
    EXPECT_TRUE(m_daemons.Asked().empty());
}

// Catches a port that goes offline between two of its daemon questions being
// counted as done: it was online when the walk reached it, so its busy
// daemon holds the cycle; offline at the next cycle, it is done.
TEST_F(WaitForRoutingEventsTest, PortGoingOfflineWhileAskedIsAskedTheRest)
{
    m_daemons.SetBusy(m_fx.Port(0), "ngs_1.GetEventSchedulerState", 1);
    // Port 1 goes offline as its first question is answered. Its second question is still asked
    // and answers busy, which ends the cycle at 1 second; at 2 seconds Port 1 is skipped and Port
    // 2 is asked in full.
    m_daemons.OnAnswer("ngc_1.GetEventSchedulerState", [this] { m_fx.Port(0)->SetOnline(false); });
    m_command->Execute();
    EXPECT_EQ(Seconds(), 2u);
    std::vector<std::string> expected = {"Port 1 ngc_1.GetEventSchedulerState", "Port 1 ngs_1.GetEventSchedulerState"};
    for (const std::string& s : AllAsked("Port 2"))
        expected.push_back(s);
    EXPECT_EQ(m_daemons.Asked(), expected);
    EXPECT_EQ(UserMessages(), std::vector<std::string>{"Routing event still in progress on port Port 1."});
}

TEST_F(WaitForRoutingEventsTest, ExplicitPortsAreTheOnlyOnesAsked)
{
    m_command->SetWaitMode(CWaitForRoutingEventsCommand::WAIT_FOR_PORTS);
    m_command->GetPortList().Assign({m_fx.Port(1)->GetObjectHandle()});
    m_command->Execute();
    EXPECT_EQ(m_daemons.Asked(), AllAsked("Port 2"));
}

// Bad input fails before any daemon is asked, after the begin marker.
TEST_F(WaitForRoutingEventsTest, BadModeOrPortListFails)
{
    struct Row {
        uint8_t mode;
        std::vector<uint32_t> ports;
        const char* status;
    };
    // A zero handle and an empty list both count as no port given. The other two handles, one of
    // them a router's, resolve to no port.
    const Row rows[] = {
        {CWaitForRoutingEventsCommand::WAIT_FOR_PORTS, {0}, "No port or project parameter specified"},
        {CWaitForRoutingEventsCommand::WAIT_FOR_PORTS, {}, "No port or project parameter specified"},
        {CWaitForRoutingEventsCommand::WAIT_FOR_PORTS, {0x7FFFFFF0}, "No port parameter found"},
        {CWaitForRoutingEventsCommand::WAIT_FOR_PORTS, {m_fx.Router(0)->GetObjectHandle()}, "No port parameter found"},
    };
    for (const Row& r : rows) {
        // Clearing the event log makes each row's flap events stand alone.
        CEventMessageManagerForTest::Clear();
        m_command->SetWaitMode(r.mode);
        m_command->GetPortList().Assign(r.ports);
        m_command->OnInit();
        EXPECT_THROW(m_command->Execute(), CCommandErrorException) << r.status;
        EXPECT_EQ(m_command->GetStatus(), r.status);
        EXPECT_EQ(FlapEvents(), std::vector<std::string>{"Event Wait For Routing Events Begins"});
    }
    EXPECT_TRUE(m_daemons.Asked().empty());
    // The clock never moved, so every failure came before the first yield.
    EXPECT_EQ(CTaskManager::Instance().NowMs(), 0u);
}

TEST(WaitForRoutingEvents, ProjectWithoutPortsEndsAtOnce)
{
    zel::test::ProjectFixture fx(zel::test::ProjectFixture::Options{.ports = 0});
    LogCaptureForTest capture;
    CommandGuard<CWaitForRoutingEventsCommand> command;
    command->Execute();
    EXPECT_EQ(CTaskManagerForTest::YieldCount(), 0u);
    EXPECT_EQ(command->GetStatus(), "Routing Events done.");
    EXPECT_EQ(FlapEvents(), BOTH_MARKERS);
    const auto debug = capture.Texts("vorsand.kelvane.waitevent", LOG_DEBUG);
    // The first debug line shows the mode and timeout the command starts with.
    EXPECT_EQ(debug, (std::vector<std::string>{"WaitForRoutingEventsCommand: waitMode: 1, timeout: 30",
                                              "port size = 0, returning"}));
}

// Daemon values name the daemon in the debug text; BFDD is "unknown".
TEST_F(WaitForRoutingEventsTest, DaemonNamesInTheDebugText)
{
    // Each row pairs a daemon value with the name the debug line should show for it, in a run that
    // asks only Port 1.
    const std::pair<int, const char*> rows[] = {{0, "gated"}, {1, "stpd"}, {2, "mstpd"}, {3, "pimd"}, {4, "unknown"}};
    m_command->SetWaitMode(CWaitForRoutingEventsCommand::WAIT_FOR_PORTS);
    m_command->GetPortList().Assign({m_fx.Port(0)->GetObjectHandle()});
    for (const auto& [value, name] : rows) {
        LogCaptureForTest capture;
        m_daemons.SetDaemonValue(value);
        m_command->Execute();
        const auto debug = capture.Texts("vorsand.kelvane.waitevent", LOG_DEBUG);
        EXPECT_NE(std::find(debug.begin(), debug.end(), std::string("  Port: Port 1: daemon: ") + name + ", state: 0"),
                  debug.end())
            << value;
    }
}

} // namespace zel::kelvane::test
