// The sweep over the protocol-control commands and handlers that send, yield
// or call out: each runs with a port, a router, a router configuration or an
// MPLS interface deleted at its first send, yield or call out, then at its
// second, and so on, freed or left marked deleted. Each must read nothing it
// freed (the sanitizers check), end with its own result or error, and still
// serve the objects that remain, those after the deleted one among them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CommandGuard.h"
#include "SweepSupport.h"
#include "control/AsyncResultManager.h"
#include "control/ProtocolAdvertiseCommand.h"
#include "control/ProtocolEstablishCommand.h"
#include "control/ResultsClearRoutingCommand.h"
#include "control/StartStopRoutingProtocol.h"
#include "control/WaitForRouterStateCommand.h"
#include "control/WaitForRoutingEventsCommand.h"
#include "core/RpcTransport.h"
#include "framework/Exceptions.h"
#include "ilmsg/RoutingTypes.h"
#include "molbus/Struct.h"

namespace zel::kelvane::test {
namespace {

using testing::Contains;

/// Whether the configuration's establish or advertise ran.
bool Controlled(framework::ObjectHandle config)
{
    const auto& controlled = CSweepRouterConfig::Controlled();
    return std::find(controlled.begin(), controlled.end(), config) != controlled.end();
}

struct HookRow {
    const char* name;
    bool establish;
};

class ProtocolHookSweep : public ::testing::TestWithParam<std::tuple<HookRow, EnumVictim, FreeAt>> {};

// Catches the establish and advertise commands calling the hook of a
// configuration that an earlier configuration's send or hook freed, and
// stopping at it in place of going on to the configurations after it.
TEST_P(ProtocolHookSweep, EveryConfigurationThatRemainsIsCalled)
{
    const auto [hook, victim, at] = GetParam();
    const size_t runs = FreeEachPointInTurnForTest(at, [&](CFreePointForTest& freeAt) {
        CSweepProject project;
        std::unique_ptr<CommandGuard<CProtocolEstablishCommand>> establish;
        std::unique_ptr<CommandGuard<CProtocolAdvertiseCommand>> advertise;
        framework::CCommand* command = nullptr;
        if (hook.establish) {
            establish = std::make_unique<CommandGuard<CProtocolEstablishCommand>>();
            (*establish)->GetProtocolList().Assign(project.Configs());
            command = &**establish;
        } else {
            advertise = std::make_unique<CommandGuard<CProtocolAdvertiseCommand>>();
            (*advertise)->GetProtocolList().Assign(project.Configs());
            command = &**advertise;
        }
        freeAt.Arm(project.Handle(victim));
        const EnumEnd end = RunToItsEnd([&] { command->Execute(); });
        freeAt.Disarm();
        EXPECT_TRUE(EndsAsItMay(end, freeAt));
        if (end != EnumEnd::RESULT)
            return;
        for (int i = 0; i < EACH; ++i) {
            const framework::ObjectHandle config = project.Configs()[i];
            const auto* live = FindLiveObject<CSweepRouterConfig>(config);
            // A configuration whose router lost its port has none to control.
            if (live && FindLiveObject<core::CPort>(project.Ports()[i])) {
                EXPECT_TRUE(Controlled(config)) << "configuration " << i + 1;
            }
        }
    });
    EXPECT_GT(runs, 0u);
}

const HookRow s_hookRows[] = {{"Establish", true}, {"Advertise", false}};

INSTANTIATE_TEST_SUITE_P(
    Sweep, ProtocolHookSweep,
    ::testing::Combine(::testing::ValuesIn(s_hookRows), ::testing::ValuesIn(PROJECT_OBJECTS),
                       ::testing::ValuesIn(Columns(SENDS_AND_CALL_OUTS))),
    [](const auto& info) { return RowName(info); });

class StartStopSweep : public ::testing::TestWithParam<SweepRow> {};

// "Rip" is two protocol bits: each port's reconfiguration state is asked,
// then a ControlStack START sent for each bit, once per port group (through
// its first port that is still there).
//
// Catches the start/stop helper sending a bit's ControlStack to a port that
// the previous bit's send freed, and stopping at a port an earlier port's
// send deleted in place of going on to the ports after it.
TEST_P(StartStopSweep, EveryGroupThatRemainsIsStarted)
{
    const auto [victim, at] = GetParam();
    const size_t runs = FreeEachPointInTurnForTest(at, [&](CFreePointForTest& hook) {
        CSweepProject project;
        const size_t sentBefore = core::CRpcManagerForTest::GetSent().size();
        hook.Arm(project.Handle(victim));
        const EnumEnd end = RunToItsEnd([] {
            EXPECT_TRUE(CStartStopRoutingProtocol::StartStopRoutingProtocol(true, "Rip", CSweepRouterConfig::CLASS_ID));
        });
        hook.Disarm();
        EXPECT_TRUE(EndsAsItMay(end, hook));
        if (end != EnumEnd::RESULT)
            return;
        const auto* hooked = HookedSend(hook, sentBefore);
        for (int group = 0; group < 2; ++group) {
            bool due = false;
            bool failed = false;
            bool started = false;
            for (int i = 0; i < EACH; ++i) {
                if (project.GroupOf(i) != group)
                    continue;
                const framework::ObjectHandle port = project.Ports()[i];
                due = due || (FindLiveObject<core::CPort>(port) &&
                              project.Live<CSweepRouterConfig>(Victim(EnumVictim::CONFIG_A, i)));
                failed = failed || (at.point == EnumFreePoint::SEND_FAILED && hooked && hooked->port == port);
                const std::vector<std::string> sent = CSweepProject::SentTo(port);
                started = started || std::count(sent.begin(), sent.end(), "ngc_1.ControlStack") > 0;
            }
            if (due && !failed) {
                EXPECT_TRUE(started) << "port group " << group + 1;
            }
        }
    });
    EXPECT_GT(runs, 0u);
}

INSTANTIATE_TEST_SUITE_P(Sweep, StartStopSweep, SweepRows(PROJECT_OBJECTS, SENDS), SweepRowName);

class ReconfigStateSweep : public ::testing::TestWithParam<SweepRow> {};

// Every stack's reconfiguration state, asked of one port whose first daemon
// answers twice that it is still reconfiguring: the poll yields twice, and
// the third answer finishes it within the estimate of the port's group.
//
// Catches the poll asking a port the previous daemon's answer or a yield
// freed, and the estimate of its port group reset through the freed port.
TEST_P(ReconfigStateSweep, EndsForAPortThatGoes)
{
    const auto [victim, at] = GetParam();
    const size_t runs = FreeEachPointInTurnForTest(at, [&](CFreePointForTest& hook) {
        CSweepProject project;
        const core::CPort* port = project.Live<core::CPort>(EnumVictim::PORT_A);
        CProtocolConfigHandler& handler = CProtocolConfigHandler::Instance();
        handler.SetEstimatedReconfigTimeout(port, CProtocolConfigHandler::ALL_STACKS, 5);
        for (int i = 0; i < 2; ++i)
            core::CRpcTransport::Instance().PushReplyForTest(
                "ngc_1.GetReconfigurationState",
                zel::test::ReconfigStateReply("ngc_1", routingtypes_1_bll::ReconfigurationDaemonState_t::IN_PROGRESS));
        hook.Arm(project.Handle(victim));
        bool completed = false;
        const EnumEnd end =
            RunToItsEnd([&] { completed = handler.IsReconfigCompleted(port, CProtocolConfigHandler::ALL_STACKS); });
        hook.Disarm();
        EXPECT_TRUE(EndsAsItMay(end, hook));
        if (end == EnumEnd::RESULT) {
            EXPECT_EQ(completed, project.Live<core::CPort>(EnumVictim::PORT_A) != nullptr);
        }
    });
    EXPECT_GT(runs, 0u);
}

INSTANTIATE_TEST_SUITE_P(Sweep, ReconfigStateSweep, SweepRows(PROJECT_OBJECTS, SENDS_AND_YIELDS), SweepRowName);

class ResultRegistrationSweep : public ::testing::TestWithParam<std::tuple<EnumGroups, EnumVictim, FreeAt>> {};

// The state and statistics requests of every port, as a per-protocol
// plug-in and the routing apply make them: state subscriptions of two
// daemons, the same again with another flag (each cancels the one before),
// statistics twice, then every subscription of the port's group cancelled;
// each step for the first port, then for the second and the third. The
// first port of a group subscribes it; the others find the group's flags
// and its subscriptions.
//
// Catches a subscription sent to a port that the previous daemon's
// subscription (or its cancel) deleted, a registration recorded from the
// freed port, and the other ports of a group read after a send freed one.
TEST_P(ResultRegistrationSweep, EndsForAPortThatGoes)
{
    const auto [layout, victim, at] = GetParam();
    const size_t runs = FreeEachPointInTurnForTest(at, [&](CFreePointForTest& hook) {
        CSweepProject project(layout);
        CProtocolAsyncResultsHandler& handler = CProtocolAsyncResultsHandler::Instance();
        const unsigned bgp = ProtocolOf(ProtocolKind::Bgp).bits;
        const unsigned ospf = ProtocolOf(ProtocolKind::Ospfv2).bits;
        // Whether no other port of the port's group is there.
        const auto alone = [&](int i) {
            for (int j = 0; j < EACH; ++j)
                if (j != i && project.GroupOf(j) == project.GroupOf(i) &&
                    FindLiveObject<core::CPort>(project.Ports()[j]))
                    return false;
            return true;
        };
        std::vector<framework::ObjectHandle> unregisteredAlone;
        hook.Arm(project.Handle(victim));
        // The caller looks the port up again between calls; each call, on its own ports.
        const std::vector<std::function<void(int, core::CPort*)>> steps = {
            [&](int, core::CPort* p) {
                handler.SetRegisterStateResult(bgp, NGC_STACK, p, true);
                handler.SetRegisterStateResult(bgp, NGS_STACK, p, true);
                handler.RegisterStateResult(p);
            },
            [&](int, core::CPort* p) {
                handler.SetRegisterStateResult(ospf, NGC_STACK, p, true);
                handler.RegisterStateResult(p);
            },
            [&](int, core::CPort* p) { handler.RegisterStatsResult(bgp, NGC_STACK, p, true); },
            [&](int, core::CPort* p) { handler.RegisterStatsResult(ospf, NGC_STACK, p, true); },
            [&](int i, core::CPort* p) {
                if (alone(i))
                    unregisteredAlone.push_back(project.Ports()[i]);
                EXPECT_TRUE(handler.UnregisterForResultNotification(p));
            },
        };
        for (const auto& step : steps) {
            for (int i = 0; i < EACH; ++i) {
                if (core::CPort* p = FindLiveObject<core::CPort>(project.Ports()[i]))
                    step(i, p);
            }
        }
        hook.Disarm();
        // A port marked deleted is never subscribed.
        for (const auto& refused : core::CRpcManagerForTest::GetRefused()) {
            EXPECT_NE(refused.kind, core::CRpcManagerForTest::EnumSendKind::REGISTER)
                << refused.request.get_request_name() << " to " << PortName(project, refused.port);
        }
        // The last of its group when it unregistered: every subscription cancelled.
        for (framework::ObjectHandle port : unregisteredAlone) {
            const core::CPort* p = FindLiveObject<core::CPort>(port);
            if (p && at.point == EnumFreePoint::SEND_ANSWERED) {
                EXPECT_TRUE(handler.GetStateRegistrationIds(p).empty()) << PortName(project, port);
                EXPECT_TRUE(handler.GetStatsRegistrationIds(p).empty()) << PortName(project, port);
            }
        }
    });
    EXPECT_GT(runs, 0u);
}

INSTANTIATE_TEST_SUITE_P(Sweep, ResultRegistrationSweep,
                         ::testing::Combine(::testing::Values(EnumGroups::TWO_GROUPS, EnumGroups::ONE_GROUP),
                                            ::testing::ValuesIn(PROJECT_OBJECTS),
                                            ::testing::ValuesIn(Columns(SENDS))),
                         [](const auto& info) { return RowName(info); });

class WaitForRouterStateSweep : public ::testing::TestWithParam<SweepRow> {};

// Configurations that stay down: the wait polls once a second for 3 s. It is
// made with the hook armed: as it is made it lists the project's ports, an
// entry of its list at a time.
//
// Catches the wait reading a configuration, router or port freed during one
// of its yields, and the listing reading a port that the change delegates of
// an earlier entry freed.
TEST_P(WaitForRouterStateSweep, EndsWithItsResultOrError)
{
    const auto [victim, at] = GetParam();
    const size_t runs = FreeEachPointInTurnForTest(at, [&](CFreePointForTest& hook) {
        CSweepProject project;
        hook.Arm(project.Handle(victim));
        CommandGuard<CWaitForRouterStateCommand> command;
        command->SetWaitTime(3);
        const bool succeeded = Execute(*command);
        hook.Disarm();
        EXPECT_FALSE(succeeded);
        // A port listed that goes before the wait begins fails it: the base checks its targets.
        if (KindOf(victim) == EnumVictim::PORT_A &&
            command->GetStatus() == "Invalid object handle " + std::to_string(project.Handle(victim)))
            return;
        EXPECT_THAT(command->GetStatus(), testing::StartsWith("Timed out after 3 seconds"));
    });
    EXPECT_GT(runs, 0u);
}

INSTANTIATE_TEST_SUITE_P(Sweep, WaitForRouterStateSweep,
                         SweepRows(PROJECT_OBJECTS, {EnumFreePoint::YIELD, EnumFreePoint::CALL_OUT}),
                         SweepRowName);

class WaitForRoutingEventsSweep : public ::testing::TestWithParam<SweepRow> {};

constexpr const char* SCHEDULER_REQUESTS[] = {"ngc_1.GetEventSchedulerState", "ngs_1.GetEventSchedulerState",
                                              "PIM_1.GetEventSchedulerState", "STP_1.GetEventSchedulerState"};

/// The first port's daemons are done; the second port's STP_1 stays busy, so
/// every daemon of both ports is asked once a second until the time-out.
void ScriptSchedulers(framework::ObjectHandle busyPort)
{
    for (const char* name : SCHEDULER_REQUESTS) {
        const bool last = std::string(name) == SCHEDULER_REQUESTS[3];
        core::CRpcTransport::Instance().SetReplyCallbackForTest(
            name, [busyPort, last](const core::CPort& port, const molbus::Message& request, molbus::Message& reply) {
                routingtypes_1_bll::EventSchedulerState_t state;
                state.daemonState = last && port.GetObjectHandle() == busyPort
                                        ? routingtypes_1_bll::EventSchedulerDaemonState_t::IN_PROGRESS
                                        : routingtypes_1_bll::EventSchedulerDaemonState_t::FINISHED;
                auto status = std::make_unique<molbus::Tm_struct>();
                WriteRecord(state, *status);
                reply.set_request_name(request.get_request_name());
                reply.set_msg_type(molbus::Message::REPLY);
                reply.add_member_and_own(molbus::Message::BODY, "status", std::move(status));
                return core::CRpcManager::RPC_OK;
            });
    }
}

// Catches the wait asking a port's next daemon after the previous daemon's
// answer freed the port, and naming the freed port in its log lines.
TEST_P(WaitForRoutingEventsSweep, EndsWithItsResult)
{
    const auto [victim, at] = GetParam();
    const size_t runs = FreeEachPointInTurnForTest(at, [&](CFreePointForTest& hook) {
        CSweepProject project;
        ScriptSchedulers(project.Handle(EnumVictim::PORT_B));
        CommandGuard<CWaitForRoutingEventsCommand> command;
        command->SetWaitTimeout(2);
        hook.Arm(project.Handle(victim));
        const EnumEnd end = RunToItsEnd([&] { command->Execute(); });
        hook.Disarm();
        EXPECT_TRUE(EndsAsItMay(end, hook));
        if (end == EnumEnd::RESULT) {
            EXPECT_EQ(command->GetStatus(), "Routing Events done.");
        }
    });
    EXPECT_GT(runs, 0u);
}

INSTANTIATE_TEST_SUITE_P(Sweep, WaitForRoutingEventsSweep,
                         SweepRows(PROJECT_OBJECTS, EVERY_POINT), SweepRowName);

class ClearResultsSweep : public ::testing::TestWithParam<SweepRow> {};

// Four protocols of four daemons: each port's counters are reset on four stacks.
//
// Catches the clear sending a stack's reset to a port the previous stack's
// reset freed, going on to a later port that an earlier port's reset freed,
// and stopping at it in place of clearing the ports after it.
TEST_P(ClearResultsSweep, EveryPortThatRemainsIsCleared)
{
    const auto [victim, at] = GetParam();
    const size_t runs = FreeEachPointInTurnForTest(at, [&](CFreePointForTest& hook) {
        CSweepProject project;
        CommandGuard<CResultsClearRoutingCommand> command;
        command->GetProtocolList().Assign({"Bgp", "Pim", "Stp", "Bfd"});
        const size_t sentBefore = core::CRpcManagerForTest::GetSent().size();
        hook.Arm(project.Handle(victim));
        const bool succeeded = Execute(*command);
        hook.Disarm();
        const bool failed = at.point == EnumFreePoint::SEND_FAILED && HookedSend(hook, sentBefore);
        EXPECT_EQ(succeeded, !failed) << command->GetStatus();
        if (failed)
            return;
        for (framework::ObjectHandle port : project.Ports()) {
            if (FindLiveObject<core::CPort>(port)) {
                EXPECT_THAT(CSweepProject::SentTo(port), Contains("BFD_1.ResetStackCounters"));
            }
        }
    });
    EXPECT_GT(runs, 0u);
}

INSTANTIATE_TEST_SUITE_P(Sweep, ClearResultsSweep, SweepRows(PROJECT_OBJECTS, SENDS_AND_CALL_OUTS),
                         SweepRowName);

} // namespace
} // namespace zel::kelvane::test
