/*
 * Tests CWaitForRouterStateCommand: initialization fills its object list with the project's ports
 * and replaces the base wait time default; each target class yields a particular set of router
 * configurations; the waiter helper reads states and rejects other objects; and runs driven by the
 * task manager's clock either complete, time out or fail when everything waited on is deleted. The
 * first fixture spreads router configurations over routers and a port. The second wires the
 * plug-in's KelIL simulator so that a state notification sent during the wait reaches the
 * configuration.
 */
#include "control/WaitForRouterStateCommand.h"

#include <gtest/gtest.h>

#include "WaitTestSupport.h"
#include "ControlForTest.h"
#include "ProjectFixture.h"
#include "ProtocolSimulatorDouble.h"
#include "TestRouterConfig.h"
#include "control/AsyncResultManager.h"
#include "control/KelILSimulator.h"
#include "control/ProtocolConfigHandler.h"
#include "core/ApplyContext.h"
#include "framework/LoggerForTest.h"
#include "plugin/init.h"
#include "framework/EventMessage.h"
#include "framework/Logger.h"
#include "framework/TaskManager.h"

namespace zel::kelvane::test {

using namespace zel::framework;
using zel::test::CTestRouterConfig;

namespace {

// Log category whose captured debug and warning lines the tests compare.
constexpr const char* CATEGORY = "vorsand.kel.core";

/// Two ports with a router each; a router configuration under each router,
/// one under the first port and one under a third router of the second port.
class WaitForRouterStateTest : public zel::test::ProjectTest {
protected:
    WaitForRouterStateTest()
    {
        m_underRouter0 = m_fx.AddProtocolConfig<CTestRouterConfig>(m_fx.Router(0), "RC router 1");
        m_underRouter1 = m_fx.AddProtocolConfig<CTestRouterConfig>(m_fx.Router(1), "RC router 2");
        m_underPort0 = m_fx.AddProtocolConfig<CTestRouterConfig>(m_fx.Port(0), "RC port 1");
        m_extraRouter = m_fx.AddRouter(m_fx.Port(1), "Router 3");
        m_underRouter2 = m_fx.AddProtocolConfig<CTestRouterConfig>(m_extraRouter, "RC router 3");
    }

    // Checks the return value against expected and that the message stream stays empty even when
    // the target is rejected; returns what was appended.
    ScriptableVec Waitable(CWaitForRouterStateCommand& command, const CScriptable* target, bool expected = true)
    {
        ScriptableVec objects;
        std::ostringstream message;
        EXPECT_EQ(command.GetWaitableObjects(target, objects, message), expected);
        EXPECT_EQ(message.str(), "");
        return objects;
    }

    // Puts all four fixture configurations into one state, which lets a scheduled task end a
    // running wait.
    void SetAll(uint8_t state)
    {
        for (CTestRouterConfig* rc : {m_underRouter0, m_underRouter1, m_underPort0, m_underRouter2})
            rc->SetRouterStateForTest(state);
    }

    CTestRouterConfig* m_underRouter0;
    CTestRouterConfig* m_underRouter1;
    CTestRouterConfig* m_underPort0;
    core::CRouter* m_extraRouter;
    CTestRouterConfig* m_underRouter2;
};

} // namespace

// Constructing the command runs its initialization: the list gets both ports' handles in project
// order, the wait time becomes 600 and the awaited state becomes PROTOCOL_UP.
TEST_F(WaitForRouterStateTest, InitFillsThePortsAndReplacesOnlyTheBaseDefault)
{
    LogCaptureForTest capture;
    CommandGuard<CWaitForRouterStateCommand> command;
    EXPECT_EQ(command->GetObjectList().GetValues(),
              (std::vector<uint32_t>{m_fx.Port(0)->GetObjectHandle(), m_fx.Port(1)->GetObjectHandle()}));
    EXPECT_EQ(command->GetWaitTime(), 600.0);
    EXPECT_EQ(command->GetWaitRouterState(), CRouterConfig::PROTOCOL_UP);
    EXPECT_EQ(capture.Texts(CATEGORY, LOG_DEBUG),
              std::vector<std::string>{"Pre-populated 2 handles for WaitForRouterStateCmd"});

    // Only exactly 30.0 is the base's default; OnInit again keeps a set list.
    const std::pair<double, double> waitTimes[] = {{30.0, 600.0}, {30.5, 30.5}, {29.0, 29.0}, {0.0, 0.0}};
    // A non-empty list is set first, so each OnInit below must leave it untouched; traced: 30.0
    // becomes 600.0, while 30.5, 29.0 and 0.0 stay as set.
    command->GetObjectList().Assign({m_fx.Router(0)->GetObjectHandle()});
    for (const auto& [before, after] : waitTimes) {
        command->SetWaitTime(before);
        EXPECT_TRUE(command->OnInit());
        EXPECT_EQ(command->GetWaitTime(), after) << before;
    }
    EXPECT_EQ(command->GetObjectList().GetValues(), std::vector<uint32_t>{m_fx.Router(0)->GetObjectHandle()});
}

TEST(WaitForRouterState, ProjectWithoutPortsKeepsAnEmptyList)
{
    // With no ports the list stays empty and the debug line reports 0 handles.
    zel::test::ProjectFixture fx(zel::test::ProjectFixture::Options{.ports = 0});
    LogCaptureForTest capture;
    CommandGuard<CWaitForRouterStateCommand> command;
    EXPECT_EQ(command->GetObjectList().Count(), 0u);
    EXPECT_EQ(capture.Texts(CATEGORY, LOG_DEBUG),
              std::vector<std::string>{"Pre-populated 0 handles for WaitForRouterStateCmd"});
}

// A project yields its ports' configurations before its routers'; a port also
// yields those of the routers affiliated with it; the vector is only appended to.
TEST_F(WaitForRouterStateTest, WaitableObjectsOfEachTargetClass)
{
    CommandGuard<CWaitForRouterStateCommand> command;
    // Port 1's own configuration comes first, then those of Router 1, Router 2 and Router 3 in
    // order; port 2 has none of its own, so it yields only its routers' configurations.
    EXPECT_EQ(Waitable(*command, &m_fx.Project()),
              (ScriptableVec{m_underPort0, m_underRouter0, m_underRouter1, m_underRouter2}));
    EXPECT_EQ(Waitable(*command, m_fx.Port(0)), (ScriptableVec{m_underPort0, m_underRouter0}));
    EXPECT_EQ(Waitable(*command, m_fx.Port(1)), (ScriptableVec{m_underRouter1, m_underRouter2}));
    EXPECT_EQ(Waitable(*command, m_extraRouter), ScriptableVec{m_underRouter2});
    EXPECT_EQ(Waitable(*command, m_underRouter1), ScriptableVec{m_underRouter1});

    LogCaptureForTest capture;
    // The vector already holds one object and Router 2 adds one more, so the logged count of 2 is
    // the vector's size after appending, not the number found.
    ScriptableVec objects{m_underRouter0};
    std::ostringstream message;
    EXPECT_TRUE(command->GetWaitableObjects(m_fx.Router(1), objects, message));
    EXPECT_EQ(capture.Texts(CATEGORY, LOG_DEBUG),
              std::vector<std::string>{"Found 2 objects for WaitForRouterStateCmd"});

    // A protocol configuration and the port group are not valid targets: each returns false,
    // appends nothing and logs one warning.
    for (const CScriptable* other : {static_cast<const CScriptable*>(m_fx.Config(0)), static_cast<const CScriptable*>(&m_fx.Group())})
        EXPECT_TRUE(Waitable(*command, other, false).empty());
    EXPECT_EQ(capture.Texts(CATEGORY, LOG_WARN),
              (std::vector<std::string>{"Invalid target object for WaitForRouterState",
                                        "Invalid target object for WaitForRouterState"}));
}

TEST_F(WaitForRouterStateTest, WaiterReadsRouterStatesAndRejectsOtherObjects)
{
    CommandGuard<CWaitForRouterStateCommand> command;
    // With PROTOCOL_DOWN awaited, the test expects final state 2; after PROTOCOL_UP is set, the
    // configuration reads as 1.
    command->SetWaitRouterState(CRouterConfig::PROTOCOL_DOWN);
    EXPECT_EQ(command->GetFinalState(), 2);
    auto waiter = command->MakeWaiterHelper({m_underRouter0});
    EXPECT_TRUE(command->GetProgressIsCancellable());
    EXPECT_EQ(waiter->GetFinalState(), 2);
    // The configuration starts out already counting as being in the final state, before any state
    // is set.
    EXPECT_TRUE(waiter->InFinalState());
    m_underRouter0->SetRouterStateForTest(CRouterConfig::PROTOCOL_UP);
    EXPECT_EQ(waiter->GetObjectState(m_underRouter0), 1);
    EXPECT_FALSE(waiter->InFinalState());
    // Any object that is not a router configuration throws CZelBadCast, with the object's name in
    // the text.
    try {
        waiter->GetObjectState(m_fx.Port(0));
        FAIL() << "a port was read as a router configuration";
    } catch (const CZelBadCast& e) {
        EXPECT_STREQ(e.what(), "RouterStateWaiterHelper bad object : Port 1");
    }
}

// The run ends when the last router comes up, between the markers.
TEST_F(WaitForRouterStateTest, RunCompletesWhenEveryRouterIsUp)
{
    CommandGuard<CWaitForRouterStateCommand> command;
    // The task runs at 2500 ms on the task manager's clock while Execute waits; the upper bound of
    // 5000 ms shows the wait ends soon after, well before the 600 s default.
    CTaskManager::Instance().Schedule(2500, [this] { SetAll(CRouterConfig::PROTOCOL_UP); });
    command->Execute();
    EXPECT_EQ(command->GetStatus(), "Wait completed");
    EXPECT_GE(CTaskManager::Instance().NowMs(), 2500u);
    EXPECT_LT(CTaskManager::Instance().NowMs(), 5000u);
    EXPECT_EQ(FlapEvents(),
              (std::vector<std::string>{"Event Wait For Router State Begins", "Event Wait For Router State Ends"}));
}

// A router that never comes up fails the run after the wait time; only the
// begin marker is written.
TEST_F(WaitForRouterStateTest, RunTimesOutOnTheClock)
{
    CommandGuard<CWaitForRouterStateCommand> command;
    // Only Router 3's configuration stays down, so the 5.0 s wait runs out, the clock reaches at
    // least 5000 ms and Execute throws.
    SetAll(CRouterConfig::PROTOCOL_UP);
    m_underRouter2->SetRouterStateForTest(CRouterConfig::PROTOCOL_DOWN);
    command->SetWaitTime(5.0);
    EXPECT_THROW(command->Execute(), CCommandErrorException);
    EXPECT_GE(CTaskManager::Instance().NowMs(), 5000u);
    EXPECT_EQ(FlapEvents(), std::vector<std::string>{"Event Wait For Router State Begins"});

    // DoReset clears a cancel; a cancelled run ends normally.
    command->SetProgressCancelled(true);
    EXPECT_TRUE(command->Reset());
    EXPECT_FALSE(command->GetProgressCancelled());
}

// Catches "Wait completed" when every router configuration waited on was
// deleted (and freed) during the wait: the script would go on as if its
// routers were up.
TEST_F(WaitForRouterStateTest, RunFailsWhenEveryRouterWaitedOnIsDeleted)
{
    CommandGuard<CWaitForRouterStateCommand> command;
    std::vector<CScriptable*> configs{m_underRouter0, m_underRouter1, m_underPort0, m_underRouter2};
    // The pointers are captured by value because the task runs after this scope's setup; marking
    // and purging all four leaves nothing to wait on, which the status reports as 4 objects.
    CTaskManager::Instance().Schedule(2500, [configs] {
        for (CScriptable* config : configs)
            config->MarkDelete();
        CScriptable::PurgeDeleted();
    });
    EXPECT_THROW(command->Execute(), CCommandErrorException);
    EXPECT_EQ(command->GetStatus(), "Wait failed: all 4 objects waited on were deleted");
    EXPECT_EQ(FlapEvents(), std::vector<std::string>{"Event Wait For Router State Begins"});
}

namespace {

/// A project whose only daemon is the plug-in's simulator, with a router
/// configuration under router 1 that the apply subscribes to state
/// notifications.
class RouterStateRoadTest : public zel::test::ProjectTest {
protected:
    // Order matters: the plug-in and handler are set up and their test state reset before the
    // configuration is added, the protocol double is attached before Initialize, and the ports are
    // added before the state result is registered for port 1.
    RouterStateRoadTest() : m_sim(CKelILSimulator::Instance())
    {
        PluginRegister();
        CProtocolConfigHandler::Init();
        CProtocolAsyncResultsHandlerForTest::Reset();
        CProtocolConfigHandlerForTest::Reset();
        m_config = m_fx.AddProtocolConfig<CTestRouterConfig>(m_fx.Router(0), "Bgp 1");
        m_sim.SetProtocolSimulator(&m_protocol);
        m_sim.Initialize();
        for (core::CPort* port : m_fx.Ports())
            m_sim.AddPort(port);
        CProtocolAsyncResultsHandler::Instance().SetRegisterStateResult(0x1, 0, m_fx.Port(0), true);
    }
    ~RouterStateRoadTest() override
    {
        // Detaches the double and clears the singletons' test state so the next test starts from a
        // reset handler.
        m_sim.SetProtocolSimulator(nullptr);
        m_sim.SetIsPositive(false);
        CProtocolAsyncResultsHandlerForTest::Reset();
        CProtocolConfigHandlerForTest::Reset();
    }

    // Applies the project and then establishes the stack on port 1 for this configuration's
    // handle; both must succeed before a wait can receive notifications.
    void ApplyAndEstablish()
    {
        ASSERT_TRUE(core::ApplyContext::ApplyProject(m_fx.Project()));
        ASSERT_EQ(CProtocolConfigHandler::Instance().EstablishStack(*m_fx.Port(0), 0, molbus::Message(), 0x1,
                                                                    {m_config->GetObjectHandle()}),
                  routingtypes_1_bll::StatusCode_t::Success);
    }

    CKelILSimulator& m_sim;
    zel::test::CProtocolSimulatorDouble m_protocol{"BGP"};
    CTestRouterConfig* m_config = nullptr;
};

} // namespace

// Apply, establish, then wait: the simulator's state notification, sent while
// the command waits, must bring the router up and end the wait.
TEST_F(RouterStateRoadTest, WaitEndsAfterTheSimulatorsStateNotification)
{
    ApplyAndEstablish();
    CommandGuard<CWaitForRouterStateCommand> command;
    // The list is narrowed to this one configuration so the wait depends only on its notification.
    command->GetObjectList().Assign({m_config->GetObjectHandle()});
    CTaskManager::Instance().Schedule(3000, [this] {
        m_sim.SetRouterState(m_config->GetObjectHandle(), CRouterConfig::PROTOCOL_UP);
    });
    command->Execute();
    EXPECT_EQ(command->GetStatus(), "Wait completed");
    EXPECT_EQ(m_config->GetRouterState(), CRouterConfig::PROTOCOL_UP);
    EXPECT_GE(CTaskManager::Instance().NowMs(), 3000u);
}

// A notification of another state does not end the wait: it times out on the clock.
TEST_F(RouterStateRoadTest, WaitTimesOutWhenTheRouterStaysDown)
{
    ApplyAndEstablish();
    CommandGuard<CWaitForRouterStateCommand> command;
    // The PROTOCOL_DOWN notification at 2000 ms is recorded as one update but does not match the
    // awaited state, so the wait runs its full 10 s and throws.
    command->SetWaitTime(10.0);
    CTaskManager::Instance().Schedule(2000, [this] {
        m_sim.SetRouterState(m_config->GetObjectHandle(), CRouterConfig::PROTOCOL_DOWN);
    });
    EXPECT_THROW(command->Execute(), CCommandErrorException);
    EXPECT_EQ(m_config->GetUpdatesForTest().size(), 1u);
    EXPECT_GE(CTaskManager::Instance().NowMs(), 10000u);
}

} // namespace zel::kelvane::test
