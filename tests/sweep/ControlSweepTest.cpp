// The sweep over the protocol-control commands and handlers that send or
// yield: each runs with a port, a router or a router configuration deleted
// and freed at its first send or yield, then at its second, and so on. Each
// must read nothing it freed (the sanitizers check), end with its own result
// or error, and still serve the objects that remain.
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

class ProtocolHookSweep : public ::testing::TestWithParam<std::tuple<HookRow, EnumVictim, EnumFreePoint>> {};

// Catches the establish and advertise commands calling the hook of a
// configuration that an earlier configuration's send freed.
TEST_P(ProtocolHookSweep, EveryConfigurationThatRemainsIsCalled)
{
    const auto [hook, victim, point] = GetParam();
    const size_t runs = FreeEachPointInTurnForTest(point, [&](CFreePointForTest& freeAt) {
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
        for (framework::ObjectHandle config : project.Configs()) {
            const auto* live = CSweepProject::LiveObject<CSweepRouterConfig>(config);
            // A configuration whose router lost its port has none to control.
            if (live && CSweepProject::LiveObject<core::CPort>(project.Ports()[config == project.Configs()[1]])) {
                EXPECT_TRUE(Controlled(config)) << "configuration " << config;
            }
        }
    });
    EXPECT_GT(runs, 0u);
}

const HookRow s_hookRows[] = {{"Establish", true}, {"Advertise", false}};

INSTANTIATE_TEST_SUITE_P(
    Sweep, ProtocolHookSweep,
    ::testing::Combine(::testing::ValuesIn(s_hookRows),
                       ::testing::ValuesIn(PROJECT_OBJECTS), ::testing::ValuesIn(SENDS)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + VictimName(std::get<1>(info.param)) + "At" +
               FreePointName(std::get<2>(info.param));
    });

class StartStopSweep : public ::testing::TestWithParam<SweepRow> {};

// "Rip" is two protocol bits: each port's reconfiguration state is asked,
// then a ControlStack START sent for each bit.
//
// Catches the start/stop helper sending a bit's ControlStack to a port that
// the previous bit's send freed.
TEST_P(StartStopSweep, EveryPortThatRemainsIsStarted)
{
    const auto [victim, point] = GetParam();
    const size_t runs = FreeEachPointInTurnForTest(point, [&](CFreePointForTest& hook) {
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
        for (int i = 0; i < 2; ++i) {
            const framework::ObjectHandle port = project.Ports()[i];
            const bool hasConfig = project.Live<CSweepRouterConfig>(i ? EnumVictim::CONFIG_B : EnumVictim::CONFIG_A);
            const bool failed = point == EnumFreePoint::SEND_FAILED && hooked && hooked->port == port;
            if (CSweepProject::LiveObject<core::CPort>(port) && hasConfig && !failed) {
                EXPECT_THAT(CSweepProject::SentTo(port), Contains("ngc_1.ControlStack")) << "port " << i + 1;
            }
        }
    });
    EXPECT_GT(runs, 0u);
}

INSTANTIATE_TEST_SUITE_P(Sweep, StartStopSweep,
                         SweepRows(PROJECT_OBJECTS, SENDS),
                         SweepRowName);

class ReconfigStateSweep : public ::testing::TestWithParam<SweepRow> {};

// Every stack's reconfiguration state, asked of one port whose first daemon
// answers twice that it is still reconfiguring: the poll yields twice, and
// the third answer finishes it within the estimate of the port's group.
//
// Catches the poll asking a port the previous daemon's answer or a yield
// freed, and the estimate of its port group reset through the freed port.
TEST_P(ReconfigStateSweep, EndsForAPortThatGoes)
{
    const auto [victim, point] = GetParam();
    const size_t runs = FreeEachPointInTurnForTest(point, [&](CFreePointForTest& hook) {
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

class ResultRegistrationSweep : public ::testing::TestWithParam<std::tuple<EnumGroups, EnumVictim, EnumFreePoint>> {};

// The state and statistics requests of both ports, as a per-protocol plug-in
// and the routing apply make them: state subscriptions of two daemons, the
// same again with another flag (each cancels the one before), statistics
// twice, then every subscription of the port's group cancelled; each step
// for the first port, then for the second. With the ports in one group the
// second finds the first's flags and the group's subscriptions.
//
// Catches a subscription sent to a port that the previous daemon's
// subscription (or its cancel) freed, a registration recorded from the
// freed port, and the other ports of a group read after a send freed one.
TEST_P(ResultRegistrationSweep, EndsForAPortThatGoes)
{
    const auto [layout, victim, point] = GetParam();
    const size_t runs = FreeEachPointInTurnForTest(point, [&](CFreePointForTest& hook) {
        CSweepProject project(layout);
        CProtocolAsyncResultsHandler& handler = CProtocolAsyncResultsHandler::Instance();
        const unsigned bgp = ProtocolOf(ProtocolKind::Bgp).bits;
        const unsigned ospf = ProtocolOf(ProtocolKind::Ospfv2).bits;
        hook.Arm(project.Handle(victim));
        // The caller looks the port up again between calls; each call, on its own ports.
        const std::vector<std::function<void(core::CPort*)>> steps = {
            [&](core::CPort* p) {
                handler.SetRegisterStateResult(bgp, NGC_STACK, p, true);
                handler.SetRegisterStateResult(bgp, NGS_STACK, p, true);
                handler.RegisterStateResult(p);
            },
            [&](core::CPort* p) {
                handler.SetRegisterStateResult(ospf, NGC_STACK, p, true);
                handler.RegisterStateResult(p);
            },
            [&](core::CPort* p) { handler.RegisterStatsResult(bgp, NGC_STACK, p, true); },
            [&](core::CPort* p) { handler.RegisterStatsResult(ospf, NGC_STACK, p, true); },
            [&](core::CPort* p) { EXPECT_TRUE(handler.UnregisterForResultNotification(p)); },
        };
        for (const auto& step : steps) {
            for (framework::ObjectHandle port : project.Ports()) {
                if (core::CPort* p = CSweepProject::LiveObject<core::CPort>(port))
                    step(p);
            }
        }
        hook.Disarm();
        // A group of its own, or the last of its group: every subscription cancelled.
        for (framework::ObjectHandle port : project.Ports()) {
            const core::CPort* p = CSweepProject::LiveObject<core::CPort>(port);
            const bool alone = layout == EnumGroups::ONE_EACH || !project.Live<core::CPort>(
                                   port == project.Ports()[0] ? EnumVictim::PORT_B : EnumVictim::PORT_A);
            if (p && alone && point == EnumFreePoint::SEND_ANSWERED) {
                EXPECT_TRUE(handler.GetStateRegistrationIds(p).empty()) << PortName(project, port);
                EXPECT_TRUE(handler.GetStatsRegistrationIds(p).empty()) << PortName(project, port);
            }
        }
    });
    EXPECT_GT(runs, 0u);
}

INSTANTIATE_TEST_SUITE_P(Sweep, ResultRegistrationSweep,
                         ::testing::Combine(::testing::Values(EnumGroups::ONE_EACH, EnumGroups::SHARED),
                                            ::testing::ValuesIn(PROJECT_OBJECTS), ::testing::ValuesIn(SENDS)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) == EnumGroups::SHARED ? "OneGroup"
                                                                                               : "TwoGroups") +
                                    VictimName(std::get<1>(info.param)) + "At" +
                                    FreePointName(std::get<2>(info.param));
                         });

class WaitForRouterStateSweep : public ::testing::TestWithParam<SweepRow> {};

// Configurations that stay down: the wait polls once a second for 3 s.
//
// Catches the wait reading a configuration, router or port freed during one
// of its yields.
TEST_P(WaitForRouterStateSweep, EndsWithItsResultOrError)
{
    const auto [victim, point] = GetParam();
    const size_t runs = FreeEachPointInTurnForTest(point, [&](CFreePointForTest& hook) {
        CSweepProject project;
        CommandGuard<CWaitForRouterStateCommand> command;
        command->SetWaitTime(3);
        hook.Arm(project.Handle(victim));
        const bool succeeded = Execute(*command);
        hook.Disarm();
        EXPECT_FALSE(succeeded);
        EXPECT_THAT(command->GetStatus(), testing::StartsWith("Timed out after 3 seconds"));
    });
    EXPECT_GT(runs, 0u);
}

INSTANTIATE_TEST_SUITE_P(Sweep, WaitForRouterStateSweep,
                         SweepRows(PROJECT_OBJECTS, {EnumFreePoint::YIELD}),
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
    const auto [victim, point] = GetParam();
    const size_t runs = FreeEachPointInTurnForTest(point, [&](CFreePointForTest& hook) {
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
                         SweepRows(PROJECT_OBJECTS, SENDS_AND_YIELDS), SweepRowName);

class ClearResultsSweep : public ::testing::TestWithParam<SweepRow> {};

// Four protocols of four daemons: each port's counters are reset on four stacks.
//
// Catches the clear sending a stack's reset to a port the previous stack's
// reset freed, and going on to a later port that an earlier port's reset freed.
TEST_P(ClearResultsSweep, EveryPortThatRemainsIsCleared)
{
    const auto [victim, point] = GetParam();
    const size_t runs = FreeEachPointInTurnForTest(point, [&](CFreePointForTest& hook) {
        CSweepProject project;
        CommandGuard<CResultsClearRoutingCommand> command;
        command->GetProtocolList().Assign({"Bgp", "Pim", "Stp", "Bfd"});
        const size_t sentBefore = core::CRpcManagerForTest::GetSent().size();
        hook.Arm(project.Handle(victim));
        const bool succeeded = Execute(*command);
        hook.Disarm();
        const bool failed = point == EnumFreePoint::SEND_FAILED && HookedSend(hook, sentBefore);
        EXPECT_EQ(succeeded, !failed) << command->GetStatus();
        if (failed)
            return;
        for (framework::ObjectHandle port : project.Ports()) {
            if (CSweepProject::LiveObject<core::CPort>(port)) {
                EXPECT_THAT(CSweepProject::SentTo(port), Contains("BFD_1.ResetStackCounters"));
            }
        }
    });
    EXPECT_GT(runs, 0u);
}

INSTANTIATE_TEST_SUITE_P(Sweep, ClearResultsSweep, SweepRows(PROJECT_OBJECTS, SENDS),
                         SweepRowName);

} // namespace
} // namespace zel::kelvane::test
