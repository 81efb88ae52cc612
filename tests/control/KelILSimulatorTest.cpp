#include "control/KelILSimulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ControlForTest.h"
#include "ProjectFixture.h"
#include "ProtocolSimulatorDouble.h"
#include "TestRouterConfig.h"
#include "control/AsyncResultManager.h"
#include "control/ProtocolConfigHandler.h"
#include "core/ApplyContext.h"
#include "core/RpcManager.h"
#include "core/RpcManagerForTest.h"
#include "core/RpcSimulator.h"
#include "framework/Exceptions.h"
#include "framework/LoggerForTest.h"
#include "ilmsg/Requests.h"
#include "ilmsg/ResultRecords.h"
#include "ilmsg/RoutingTypes.h"
#include "ilmsg/StatsNotifications.h"

namespace zel::kelvane {
namespace {

using test::CNotificationSink;
using test::CProtocolSimulatorDouble;
using test::SlotNames;
// Shorthand for the body section index, used in every member lookup below.
constexpr int BODY = molbus::Message::BODY;

/// Puts the singleton back as it was when the test ends.
class SimulatorGuard {
public:
    // Copies the whole singleton at construction, so the type must be copyable; the fixture relies
    // on this copy being taken before its constructor body changes anything.
    SimulatorGuard() : m_saved(CKelILSimulator::Instance()) {}
    // Copying is deleted so that exactly one guard restores the singleton, and only once.
    SimulatorGuard(const SimulatorGuard&) = delete;
    SimulatorGuard& operator=(const SimulatorGuard&) = delete;
    // Assigning the saved copy back undoes every change a test made, including the protocol
    // simulator pointer and the positive flag.
    ~SimulatorGuard() { CKelILSimulator::Instance() = m_saved; }

private:
    CKelILSimulator m_saved;
};

/// Runs the test in a fresh temporary working directory.
class WorkingDirectoryGuard {
public:
    // The previous directory is captured before anything moves, so the destructor can return to
    // it.
    WorkingDirectoryGuard() : m_previous(std::filesystem::current_path())
    {
        // Joins the random seed and the test name, so different tests, and runs with different
        // seeds, get separate directories; for example, seed 42 in GetFileCreatesAnEmptyRouteFile
        // gives "kelvane-sim-42-GetFileCreatesAnEmptyRouteFile" under the temp path.
        m_dir = std::filesystem::temp_directory_path() /
                ("kelvane-sim-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears anything left by an earlier run with the same seed and test name, so the test
        // starts with an empty directory.
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        // After this, relative paths such as the "routes.txt" the simulator writes land in the
        // temporary directory.
        std::filesystem::current_path(m_dir);
    }
    WorkingDirectoryGuard(const WorkingDirectoryGuard&) = delete;
    WorkingDirectoryGuard& operator=(const WorkingDirectoryGuard&) = delete;
    ~WorkingDirectoryGuard()
    {
        // Returns to the previous directory before deleting, so the process never sits inside a
        // directory that is being removed.
        std::filesystem::current_path(m_previous);
        std::filesystem::remove_all(m_dir);
    }
    // Lets tests check for files by absolute path, independent of the current directory.
    const std::filesystem::path& Dir() const { return m_dir; }

private:
    std::filesystem::path m_previous;
    std::filesystem::path m_dir;
};

// Fixture for the simulator alone. Members are built in declaration order, so m_guard copies the
// singleton before m_sim is bound and before the constructor body resets it.
class KelILSimulatorTest : public test::ProjectTest {
protected:
    // m_sim is a reference, not a copy: every call changes the global simulator, which m_guard
    // puts back afterwards.
    KelILSimulatorTest() : m_sim(CKelILSimulator::Instance())
    {
        // Each test starts without a protocol simulator and in negative mode; tests that need
        // positive answers call Initialize, which sets the flag.
        m_sim.SetProtocolSimulator(nullptr);
        m_sim.SetIsPositive(false);
    }

    /// Initialised, with the double as protocol simulator and both ports added.
    void SetUpSimulator(const std::string& name = "BGP")
    {
        // The simulator stores only the raw pointer; this unique_ptr keeps the double alive.
        // Assigning a new one frees the previous double.
        m_protocol = std::make_unique<CProtocolSimulatorDouble>(name);
        // The protocol simulator must be set before AddPort:
        // PositiveAnswersRequireTheProtocolSimulator shows that AddPort throws without one.
        m_sim.SetProtocolSimulator(m_protocol.get());
        m_sim.Initialize();
        // Both fixture ports are added, which is why tests that send to every port expect two
        // notifications.
        m_sim.AddPort(m_fx.Port(0));
        m_sim.AddPort(m_fx.Port(1));
    }

    molbus::Message Send(const molbus::Message& request, size_t port = 0)
    {
        molbus::Message reply;
        // Uses a timeout of 0; the reply is filled by the response delegate the simulator
        // registered for the request name. A negative return fails the test but still returns
        // whatever reply holds.
        EXPECT_GE(core::CRpcManager::Instance().SendSyncMessage(*m_fx.Port(port), request, reply, 0), 0);
        return reply;
    }
    molbus::Message Send(const std::string& name, size_t port = 0)
    {
        molbus::Message request;
        request.set_request_name(name);
        // Marker 7 lets PerformEventSeesTheRequest confirm that the request body reached the
        // protocol simulator.
        request.add_member(BODY, "marker", std::uint32_t{7});
        return Send(request, port);
    }

    /// Registers the sink for a notification name on every port of the fixture.
    void Listen(const std::string& name, CNotificationSink& sink)
    {
        // Registers on each fixture port with the port as context, so a sink's m_contexts shows
        // which port each notification came through.
        for (core::CPort* port : m_fx.Ports()) {
            int id = 0;
            // The registration id is written to a local and not used afterwards.
            core::CRpcManager::Instance().RegisterForNotification(*port, name, sink.Delegate(), port, &id);
        }
    }

    // Declared before m_sim so that it is initialised first, and it is destroyed after m_protocol.
    SimulatorGuard m_guard;
    CKelILSimulator& m_sim;
    std::unique_ptr<CProtocolSimulatorDouble> m_protocol;
};

// --- registrations and answers ------------------------------------------------

enum class Expect { SUCCESS, PERFORM_EVENT, RECONFIG, ECHO, HANDLES, COMPLETE, FILE };

// A single table row. daemon is read only for RECONFIG rows, where it names the daemon the status
// struct must report.
struct AnswerRow {
    std::string name;
    Expect expect = Expect::SUCCESS;
    const char* daemon = nullptr;
};

/// Every registered request with its expected positive answer.
std::vector<AnswerRow> RegisteredRequests()
{
    // The six requests every interface registers and answers with a plain Success.
    const std::vector<std::string> common = {"DeleteObject", "ReconfigureStack", "ResetStackCounters",
                                             "StateNotification", "StatsNotification", "ControlStack"};
    // Only interfaces for which full is true (every one but PIM_1) register these five.
    const std::vector<std::string> interfaces = {"DeleteInterfaces", "GetInterfaces", "UpdateInterfaces",
                                                 "RequestState", "RequestStats"};
    // These seven are registered only for ngc_1 and BFD_1.
    const std::vector<std::string> libAndLog = {"SetInterfaceLibParams", "GetInterfaceLibParams", "SetLogLevel",
                                                "SetLocalLogLevel", "SetLogRemoteAddress",
                                                "RequestEvtLogNotification", "DeleteEvtLogNotification"};
    // Requests that belong to a single interface; ngc_1 carries the eight configure/route names.
    const std::map<std::string, std::vector<std::string>> own = {
        {"ngc_1",
         {"FloodGraceLsa", "ViewRoutes", "ConfigureBgpObjects", "ConfigureIsisObjects", "ConfigureLdpObjects",
          "ConfigureOspfObjects", "ConfigureRipObjects", "ConfigureRsvpObjects"}},
        {"PIM_1", {"ConfigurePimObjects"}},
        {"BFD_1", {"ConfigureBfdObjects"}},
        {"ngs_1", {"ConfigureLacpObjects", "ConfigureMstpObjects"}},
        {"STP_1", {"ConfigureStpObjects"}},
    };
    // Maps each interface to the daemon name its GetReconfigurationState must report. std::map
    // iterates keys in sorted order, but the tests do not depend on row order.
    const std::map<std::string, const char*> daemons = {
        {"ngc_1", "GATED"}, {"PIM_1", "PIMD"}, {"BFD_1", "BFDD"}, {"ngs_1", "MSTPD"}, {"STP_1", "STPD"}};

    // Counting per interface: 10 fixed rows, plus 5 if full, plus 7 for ngc_1 and BFD_1, plus its
    // own. That gives ngc_1 30, PIM_1 11, BFD_1 23, ngs_1 17 and STP_1 16, which sum to 97; the
    // two extra rows below make 99.
    std::vector<AnswerRow> rows;
    for (const auto& [iface, daemon] : daemons) {
        const std::string p = iface + ".";
        const bool full = iface != "PIM_1";
        // ngc_1 and BFD_1 answer PerformEvent by calling the protocol simulator, and Echo by
        // notifying; the other interfaces answer both with a plain Success.
        const bool perform = iface == "ngc_1" || iface == "BFD_1";
        for (const std::string& op : common)
            rows.push_back({p + op});
        rows.push_back({p + "GetReconfigurationState", Expect::RECONFIG, daemon});
        rows.push_back({p + "PerformEvent", perform ? Expect::PERFORM_EVENT : Expect::SUCCESS});
        rows.push_back({p + "Echo", perform ? Expect::ECHO : Expect::SUCCESS});
        rows.push_back({p + "ConfigInterfaces", Expect::HANDLES});
        if (full)
            for (const std::string& op : interfaces)
                rows.push_back({p + op});
        if (iface == "ngc_1" || iface == "BFD_1")
            for (const std::string& op : libAndLog)
                rows.push_back({p + op});
        for (const std::string& op : own.at(iface))
            rows.push_back({p + op});
    }
    // Two requests outside the per-interface pattern: one answers "COMPLETE", the other a file.
    rows.push_back({"ngc_1.GetViewRoutesStatus", Expect::COMPLETE});
    rows.push_back({"command_2.GetFile", Expect::FILE});
    return rows;
}

// The registration table must hold exactly the 99 request names, each once.
TEST_F(KelILSimulatorTest, InitializeRegistersThe99RequestsAndTurnsPositive)
{
    // Both counts must be 99. An equal set size proves the table has no duplicate names, so any
    // rename that collides shows up here.
    const std::vector<AnswerRow> rows = RegisteredRequests();
    std::set<std::string> names;
    for (const AnswerRow& row : rows)
        names.insert(row.name);
    ASSERT_EQ(rows.size(), 99u);
    ASSERT_EQ(names.size(), 99u);

    // The fixture left the flag clear; Initialize must set it.
    EXPECT_FALSE(m_sim.GetIsPositive());
    m_sim.Initialize();
    EXPECT_TRUE(m_sim.GetIsPositive());
    core::CRpcSimulator* rpc = core::CRpcSimulator::Instance(true);
    // A delegate count of exactly 99, with every table name present, means the simulator registers
    // the table and nothing else.
    EXPECT_EQ(rpc->GetResponseDelegateCount(), 99u);
    for (const std::string& name : names)
        EXPECT_TRUE(rpc->HasResponseDelegate(name)) << name;
    // The client's own subscriptions and queries are left to the RPC simulator.
    for (const char* name : {"ngc_1.GetEventSchedulerState", "ngc_1.RequestStateNotification",
                             "ngc_1.RequestStatsNotification", "ngc_1.GetInterfaceLabels", "PIM_1.GetInterfaces"})
        EXPECT_FALSE(rpc->HasResponseDelegate(name)) << name;
}

// Every registered request, sent through the RPC manager to a simulated port,
// must get its specified answer in positive mode and "Failure" in negative mode.
TEST_F(KelILSimulatorTest, EveryRegisteredRequestIsAnsweredAsSpecified)
{
    // Needed because the GetFile row creates "routes.txt" in the current directory.
    WorkingDirectoryGuard cwd;
    SetUpSimulator();
    for (const AnswerRow& row : RegisteredRequests()) {
        SCOPED_TRACE(row.name);
        molbus::Message request;
        request.set_request_name(row.name);
        // A two-entry u32 stack list. HANDLES rows must answer 100 and 101, one per entry, and no
        // row may return this member, which would mean the request was sent back as its own
        // answer.
        auto stack = std::make_unique<molbus::Tm_array>(molbus::Tm_type::U32);
        stack->add_uint32(9);
        stack->add_uint32(9);
        request.add_member_and_own(BODY, "ifStackList", std::move(stack));

        // Negative mode is tried first. The PerformEvent count taken here must not move, because
        // negative answers never reach the protocol simulator.
        m_sim.SetIsPositive(false);
        const int performsBefore = m_protocol->m_performEvents;
        molbus::Message negative = Send(request);
        EXPECT_EQ(negative.get_msg_type(), molbus::Message::REPLY);
        EXPECT_EQ(negative.get_member_string(BODY, "status"), "Failure");
        // Even the Failure answer must not carry the request's members.
        EXPECT_EQ(negative.find_member(BODY, "ifStackList"), nullptr);
        EXPECT_EQ(m_protocol->m_performEvents, performsBefore);

        m_sim.SetIsPositive(true);
        molbus::Message reply = Send(request);
        EXPECT_EQ(reply.get_msg_type(), molbus::Message::REPLY);
        EXPECT_EQ(reply.find_member(BODY, "ifStackList"), nullptr) << "the request came back as its answer";
        // Only PERFORM_EVENT rows raise the count, by exactly one in positive mode.
        EXPECT_EQ(m_protocol->m_performEvents, performsBefore + (row.expect == Expect::PERFORM_EVENT ? 1 : 0));
        switch (row.expect) {
        case Expect::SUCCESS:
        case Expect::PERFORM_EVENT:
        case Expect::ECHO:
            EXPECT_EQ(reply.get_member_string(BODY, "status"), "Success");
            break;
        case Expect::COMPLETE:
            EXPECT_EQ(reply.get_member_string(BODY, "status"), "COMPLETE");
            break;
        // The status is a struct naming the row's daemon in state FINISHED. The routing-types
        // decoder must read it as well, with a zero counter and zero protocol bits.
        case Expect::RECONFIG: {
            const molbus::Tm_struct& status = reply.get_member_struct(BODY, "status");
            EXPECT_EQ(status.get_member_string("daemon"), row.daemon);
            EXPECT_EQ(status.get_member_string("daemonState"), "FINISHED");
            routingtypes_1_bll::ReconfigurationState_t state;
            routingtypes_1_bll::DecodeReconfigurationState(reply, state);
            EXPECT_EQ(state.daemonState, routingtypes_1_bll::ReconfigurationDaemonState_t::FINISHED);
            EXPECT_EQ(state.configCounter, 0u);
            EXPECT_EQ(state.configuredProtocolBits, 0u);
            EXPECT_EQ(state.finishedProtocolBits, 0u);
            break;
        }
        // Handles are numbered from 100, one per stack entry, so the two entries give 100 and 101.
        // This answer carries no status member.
        case Expect::HANDLES: {
            const molbus::Tm_array& handles = reply.get_member_array(BODY, "ilHandleList");
            ASSERT_EQ(handles.size(), 2u);
            EXPECT_EQ(handles.get_uint32(0), 100u);
            EXPECT_EQ(handles.get_uint32(1), 101u);
            EXPECT_EQ(reply.find_member(BODY, "status"), nullptr);
            break;
        }
        // The answer names "routes.txt" with number 0, and the file must now exist in the
        // temporary directory.
        case Expect::FILE: {
            const molbus::Tm_file& file = reply.get_member_file(BODY, "myFile");
            EXPECT_EQ(file.name, "routes.txt");
            EXPECT_EQ(file.number, 0u);
            EXPECT_TRUE(std::filesystem::exists(cwd.Dir() / "routes.txt"));
            break;
        }
        }
    }
}

// Catches a named request code that is not the code the registration gives
// its request: a harness that answers a request itself and hands it on to the
// response delegate with the name must get that request's answer.
TEST_F(KelILSimulatorTest, NamedCodesGetTheAnswersOfTheirRequests)
{
    using Handler = void (CKelILSimulator::*)(unsigned short, molbus::Message*, void*);
    // Pairs a request name with the handler member and the code that handler is called with;
    // daemon is set only for state rows, whose answer is a struct.
    struct Row {
        const char* request;
        Handler handler;
        CKelILSimulator::EnumRequestCode code;
        const char* daemon;
    };
    const Row rows[] = {
        {"ngc_1.ControlStack", &CKelILSimulator::NgcMessageHandler, CKelILSimulator::NGC_CONTROL_STACK, nullptr},
        {"ngc_1.ResetStackCounters", &CKelILSimulator::NgcMessageHandler, CKelILSimulator::NGC_RESET_STACK_COUNTERS,
         nullptr},
        {"PIM_1.ControlStack", &CKelILSimulator::PimMessageHandler, CKelILSimulator::PIM_CONTROL_STACK, nullptr},
        {"ngc_1.GetReconfigurationState", &CKelILSimulator::NgcMessageHandler,
         CKelILSimulator::NGC_GET_RECONFIGURATION_STATE, "GATED"},
        {"PIM_1.GetReconfigurationState", &CKelILSimulator::PimMessageHandler,
         CKelILSimulator::PIM_GET_RECONFIGURATION_STATE, "PIMD"},
        {"BFD_1.GetReconfigurationState", &CKelILSimulator::BfdMessageHandler,
         CKelILSimulator::BFD_GET_RECONFIGURATION_STATE, "BFDD"},
        {"ngs_1.GetReconfigurationState", &CKelILSimulator::NgsMessageHandler,
         CKelILSimulator::NGS_GET_RECONFIGURATION_STATE, "MSTPD"},
        {"STP_1.GetReconfigurationState", &CKelILSimulator::StpMessageHandler,
         CKelILSimulator::STP_GET_RECONFIGURATION_STATE, "STPD"},
    };
    SetUpSimulator();
    // The loop calls the handlers through member pointers on this reference.
    CKelILSimulator& sim = m_sim;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.request);
        molbus::Message msg;
        msg.set_request_name(row.request);
        (sim.*row.handler)(0, &msg, reinterpret_cast<void*>(std::uintptr_t{row.code}));
        // State rows expect the daemon name in the status struct; the others expect a plain
        // Success.
        if (row.daemon)
            EXPECT_EQ(msg.get_member_struct(BODY, "status").get_member_string("daemon"), row.daemon);
        else
            EXPECT_EQ(msg.get_member_string(BODY, "status"), "Success");
    }
    molbus::Message echo;
    echo.set_request_name("ngc_1.Echo");
    CNotificationSink sink;
    // Listening on every port means an Echo handled directly must still produce one state
    // notification per fixture port, two in all.
    Listen("ngc_1.StateNotification", sink);
    m_sim.NgcMessageHandler(0, &echo, reinterpret_cast<void*>(std::uintptr_t{CKelILSimulator::NGC_ECHO}));
    EXPECT_EQ(sink.m_received.size(), 2u) << "the Echo answer notifies every port";
}

// Without a protocol simulator, a positive handler must throw the assertion
// and leave the request untouched; a negative one must still answer. The
// assertion names its source file alone: a path before it is the build
// machine's and differs from one build to the next.
TEST_F(KelILSimulatorTest, PositiveAnswersRequireTheProtocolSimulator)
{
    // Initialize alone gives positive mode without a protocol simulator, which is the case under
    // test.
    m_sim.Initialize();
    molbus::Message request;
    request.set_request_name("ngc_1.ControlStack");
    request.add_member(BODY, "marker", std::uint32_t{7});
    const molbus::Message before = request;
    try {
        // The null user data does not matter here, since the throw comes first.
        m_sim.NgcMessageHandler(0, &request, nullptr);
        FAIL() << "no exception";
    } catch (const framework::CZelLogicError& e) {
        const std::string text = e.what();
        // The fixed text that must open the message, up to the file name.
        const std::string head =
            "Assertion Failed: Protocol simulator not set up Expression: m_kelProtocolSimulator File: ";
        // rfind with position 0 can match only at the start, so this is a starts-with check.
        EXPECT_EQ(text.rfind(head, 0), 0u) << text;
        // The file name must follow the head immediately, so no directory path may appear between
        // them.
        EXPECT_EQ(text.find("KelILSimulator.cpp Line: "), head.size()) << text;
    }
    // Comparing whole serialisations shows the handler threw before it touched the request.
    EXPECT_EQ(request.to_string(), before.to_string());
    // The assertion also surfaces through the RPC manager's synchronous send.
    EXPECT_THROW(Send("STP_1.GetReconfigurationState"), framework::CZelLogicError);
    EXPECT_THROW(m_sim.SendRouterState(1), framework::CZelLogicError);
    EXPECT_THROW(m_sim.SendRouterStats(1), framework::CZelLogicError);
    EXPECT_THROW(m_sim.GetRouterStats(1), framework::CZelLogicError);
    // Adding a port needs the protocol simulator too, not only answering.
    EXPECT_THROW(m_sim.AddPort(m_fx.Port(0)), framework::CZelLogicError);
    EXPECT_THROW(m_sim.SetRouterState(1), framework::CZelLogicError);

    // Negative mode answers Failure without consulting the protocol simulator.
    m_sim.SetIsPositive(false);
    EXPECT_EQ(Send("ngc_1.GetReconfigurationState").get_member_string(BODY, "status"), "Failure");
}

// A handler called before Initialize (positive flag clear) answers "Failure"
// for the reconfiguration state too, not the struct.
TEST_F(KelILSimulatorTest, HandlerBeforeInitializeAnswersFailure)
{
    // No Initialize: the positive flag is still clear from the fixture constructor.
    molbus::Message request;
    request.set_request_name("ngc_1.GetReconfigurationState");
    // This request's positive answer would be a struct; with the flag clear, the status must be
    // the Failure string.
    m_sim.NgcMessageHandler(0, &request, reinterpret_cast<void*>(std::uintptr_t{3}));
    EXPECT_EQ(request.get_msg_type(), molbus::Message::REPLY);
    EXPECT_EQ(request.get_member_string(BODY, "status"), "Failure");
}

// PerformEvent must reach the protocol simulator with the request still
// readable through its message pointer, and only for ngc_1 and BFD_1.
TEST_F(KelILSimulatorTest, PerformEventSeesTheRequest)
{
    SetUpSimulator();
    // These three interfaces answer PerformEvent without calling the protocol simulator, so the
    // count stays at 0.
    for (const char* name : {"PIM_1.PerformEvent", "ngs_1.PerformEvent", "STP_1.PerformEvent"})
        Send(name);
    EXPECT_EQ(m_protocol->m_performEvents, 0);
    Send("BFD_1.PerformEvent");
    EXPECT_EQ(m_protocol->m_performEvents, 1);
    // The double keeps a copy of the request it saw; the name and marker 7 show it read the live
    // request.
    EXPECT_EQ(m_protocol->m_performedRequest.get_request_name(), "BFD_1.PerformEvent");
    EXPECT_EQ(m_protocol->m_performedRequest.get_member_uint32(BODY, "marker"), 7u);
}

// The handle list follows the request's stack list; a request without the
// list is malformed and must not be reported as configured.
TEST_F(KelILSimulatorTest, ConfigInterfacesAnswersOneHandlePerStackEntry)
{
    SetUpSimulator();
    // For n entries the handles are 100 to 100+n-1; for example, 5 entries give 100 through 104,
    // and 0 entries give an empty array that still has no status.
    for (size_t n : {0u, 1u, 5u}) {
        molbus::Message request;
        request.set_request_name("STP_1.ConfigInterfaces");
        // Only the number of entries matters, so empty structs are enough.
        auto stack = std::make_unique<molbus::Tm_array>(molbus::Tm_type::STRUCT);
        for (size_t i = 0; i < n; ++i)
            stack->add_struct(molbus::Tm_struct());
        request.add_member_and_own(BODY, "ifStackList", std::move(stack));
        const molbus::Message reply = Send(request);
        const molbus::Tm_array& handles = reply.get_member_array(BODY, "ilHandleList");
        ASSERT_EQ(handles.size(), n);
        for (size_t i = 0; i < n; ++i)
            EXPECT_EQ(handles.get_uint32(i), 100u + i);
        EXPECT_EQ(reply.find_member(BODY, "status"), nullptr);
    }
    // A missing list and a list of the wrong type (a u32, not an array) must both answer Failure
    // without handles.
    for (bool wrongType : {false, true}) {
        molbus::Message request;
        request.set_request_name("PIM_1.ConfigInterfaces");
        if (wrongType)
            request.add_member(BODY, "ifStackList", std::uint32_t{2});
        const molbus::Message reply = Send(request);
        EXPECT_EQ(reply.find_member(BODY, "ilHandleList"), nullptr);
        EXPECT_EQ(reply.get_member_string(BODY, "status"), "Failure");
    }
}

// The route file is emptied when it exists; when it cannot be created the
// answer must say so instead of naming a file that is not there.
TEST_F(KelILSimulatorTest, GetFileCreatesAnEmptyRouteFile)
{
    WorkingDirectoryGuard cwd;
    SetUpSimulator();
    {
        // The stale content is written inside a scope, so the stream closes before the request is
        // sent.
        std::ofstream old("routes.txt");
        old << "stale routes\n";
    }
    molbus::Message reply = Send("command_2.GetFile");
    EXPECT_EQ(reply.get_member_file(BODY, "myFile").name, "routes.txt");
    // A size of zero shows the existing file was truncated, not appended to.
    EXPECT_EQ(std::filesystem::file_size(cwd.Dir() / "routes.txt"), 0u);

    std::filesystem::remove(cwd.Dir() / "routes.txt");
    // A directory at the file's path makes creating the file impossible.
    std::filesystem::create_directory(cwd.Dir() / "routes.txt");
    reply = Send("command_2.GetFile");
    EXPECT_EQ(reply.find_member(BODY, "myFile"), nullptr);
    EXPECT_EQ(reply.get_member_string(BODY, "status"), "Failure");
}

// --- state notifications --------------------------------------------------------

// The protocol simulator's name chooses the interface; an unlisted name, also
// one that differs only in case, reports on ngc_1.
TEST_F(KelILSimulatorTest, StateNotificationInterfaceFollowsTheName)
{
    // Names are matched exactly: "bgp" and "Stp" differ from listed names only in case, yet fall
    // back to ngc_1 like the empty name.
    const std::map<std::string, std::string> rows = {
        {"LACP", "ngs_1"}, {"MSTP", "ngs_1"}, {"PIM", "PIM_1"}, {"BFD", "BFD_1"}, {"STP", "STP_1"},
        {"BGP", "ngc_1"},  {"RSVP", "ngc_1"}, {"bgp", "ngc_1"}, {"Stp", "ngc_1"}, {"", "ngc_1"}};
    for (const auto& [name, iface] : rows) {
        SCOPED_TRACE(name);
        // Resetting the RPC manager drops the previous row's registrations, so only this row's
        // sink counts.
        core::CRpcManagerForTest::Reset();
        SetUpSimulator(name);
        CNotificationSink sink;
        Listen(iface + ".StateNotification", sink);
        m_sim.SendRouterState(5);
        // One notification per fixture port.
        EXPECT_EQ(sink.m_received.size(), 2u);
    }
}

// SetRouterState must save first and then report one notification per port,
// each with a one-element array, in the form the state decoder reads.
TEST_F(KelILSimulatorTest, SetRouterStateSavesThenNotifiesEachPort)
{
    // OSPFV2 is not in the interface list, so it reports on ngc_1.
    SetUpSimulator("OSPFV2");
    CNotificationSink sink;
    Listen("ngc_1.StateNotification", sink);
    const std::uint32_t handle = m_fx.Config(0)->GetObjectHandle();

    // Saves states {1, 4} under the configuration's handle, then sends them.
    m_sim.SetRouterStates(handle, 1, 4);
    ASSERT_EQ(m_protocol->m_saved.size(), 1u);
    // Saved holds the handle, the states, and whether a handle was given.
    EXPECT_EQ(m_protocol->m_saved[0], (CProtocolSimulatorDouble::Saved{handle, {1, 4}, true}));
    ASSERT_EQ(sink.m_received.size(), 2u);
    std::set<void*> reached;
    // Each notification is decoded with the state decoder; the context registered in Listen
    // identifies the port it came through.
    for (size_t i = 0; i < sink.m_received.size(); ++i) {
        const molbus::Message& msg = sink.m_received[i];
        EXPECT_EQ(msg.get_msg_type(), molbus::Message::REQUEST);
        std::vector<kelvane_1_bll::RoutingResult_t> entries;
        kelvane_1_bll::DecodeStateNotification(msg, entries);
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].BllHandle, handle);
        EXPECT_EQ(entries[0].States, (std::vector<std::uint16_t>{1, 4}));
        auto* port = static_cast<core::CPort*>(sink.m_contexts[i]);
        // Every entry must carry the handle of the port it was sent through.
        EXPECT_EQ(entries[0].SecondaryHandle, port->GetObjectHandle()) << "each port gets its own entry";
        reached.insert(port);
    }
    // The two notifications must come through two different ports.
    EXPECT_EQ(reached.size(), 2u);
    // Every state fill must have received a struct named with RoutingResult_t's members.
    for (const auto& fill : m_protocol->m_stateFills)
        EXPECT_EQ(fill.structNames[0], MemberNames<kelvane_1_bll::RoutingResult_t>());

    // The overloads without a handle save without one and report handle 0.
    m_sim.SetRouterState(2);
    // Without a handle, the save records 0 with the flag false, and the fill gets handle 0.
    EXPECT_EQ(m_protocol->m_saved.back(), (CProtocolSimulatorDouble::Saved{0, {2}, false}));
    EXPECT_EQ(m_protocol->m_stateFills.back().handle, 0u);
    m_sim.SaveRouterState(handle, 3);
    m_sim.SaveRouterStates(5, 6);
    // Four saves come from SetRouterStates, SetRouterState, SaveRouterState and SaveRouterStates;
    // the notifications stay at 4, which is 2 sending calls times 2 ports.
    EXPECT_EQ(m_protocol->m_saved.size(), 4u);
    EXPECT_EQ(sink.m_received.size(), 4u) << "saving alone sends nothing";
}

// Catches a state notification built on what a delegate left of the one
// before: whatever the last delegate did to the message it was handed, every
// notification arrives whole, with its own entry.
TEST_F(KelILSimulatorTest, StateNotificationsArriveWholeWhateverADelegateLeft)
{
    // Records a copy of each notification and then applies the row's change to the message it was
    // handed.
    class CChangingSink {
    public:
        explicit CChangingSink(std::function<void(molbus::Message&)> change) : m_change(std::move(change)) {}
        void OnNotification(unsigned short, molbus::Message* msg, void*)
        {
            // Copied before the change, so the record shows what arrived rather than what the sink
            // left.
            m_received.push_back(*msg);
            m_change(*msg);
        }
        std::function<void(molbus::Message&)> m_change;
        std::vector<molbus::Message> m_received;
    };
    // Each row damages the message in a different way: emptying it, moving from it, adding members
    // in other sections, renaming it, turning it into a reply, or replacing its entries.
    const std::vector<std::pair<std::string, std::function<void(molbus::Message&)>>> rows = {
        {"nothing", [](molbus::Message&) {}},
        {"cleared", [](molbus::Message& m) { m.clear(); }},
        {"moved from", [](molbus::Message& m) { molbus::Message taken(std::move(m)); }},
        {"member added", [](molbus::Message& m) { m.add_member(BODY, "extra", std::uint32_t{1}); }},
        {"header member added", [](molbus::Message& m) { m.add_member(0, "extra", std::uint32_t{1}); }},
        {"group added", [](molbus::Message& m) { m.add_member(2, "extra", std::uint32_t{1}); }},
        {"renamed", [](molbus::Message& m) { m.set_request_name("ngc_1.Other"); }},
        {"made a reply", [](molbus::Message& m) { m.set_msg_type(molbus::Message::REPLY); }},
        {"entries replaced",
         [](molbus::Message& m) { kelvane_1_bll::EncodeStateNotification(m, "ngc_1", {{1, 2, {3}}, {4, 5, {6}}}); }},
    };
    for (const auto& [what, change] : rows) {
        SCOPED_TRACE(what);
        core::CRpcManagerForTest::Reset();
        SetUpSimulator();
        CChangingSink sink(change);
        int id = 0;
        // Registered on port 0 only, with no context, so each of the three calls below gives
        // exactly one notification.
        core::CRpcManager::Instance().RegisterForNotification(
            *m_fx.Port(0), "ngc_1.StateNotification",
            core::RpcMessageDelegate(fastdelegate::MakeDelegate(&sink, &CChangingSink::OnNotification)), nullptr,
            &id);
        const std::uint32_t handle = m_fx.Config(0)->GetObjectHandle();
        m_sim.SetRouterStates(handle, 1, 4);
        m_sim.SetRouterStates(handle + 1, 2, 5);
        m_sim.SetRouterState(handle + 2, 3);
        // Each expected entry pairs a configuration handle with port 0's handle and that call's
        // states.
        const std::vector<kelvane_1_bll::RoutingResult_t> expected = {
            {handle, m_fx.Port(0)->GetObjectHandle(), {1, 4}},
            {handle + 1, m_fx.Port(0)->GetObjectHandle(), {2, 5}},
            {handle + 2, m_fx.Port(0)->GetObjectHandle(), {3}},
        };
        ASSERT_EQ(sink.m_received.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            molbus::Message fresh;
            // A message built fresh by the encoder is the reference, and comparing whole
            // serialisations catches leftover members, not just wrong entries.
            kelvane_1_bll::EncodeStateNotification(fresh, "ngc_1", {expected[i]});
            EXPECT_EQ(sink.m_received[i].to_string(), fresh.to_string()) << "notification " << i;
        }
    }
}

// A protocol simulator that fills nothing sends records holding only their
// member names; with no ports nothing is sent at all.
TEST_F(KelILSimulatorTest, DefaultProtocolSimulatorSendsNamedEmptyRecords)
{
    // Overrides only PerformEvent, so every fill is the base class's default.
    class CBare : public CKelProtocolSimulator {
    public:
        void PerformEvent() override {}
    } bare;
    m_sim.SetProtocolSimulator(&bare);
    m_sim.Initialize();
    CNotificationSink sink;
    Listen("ngc_1.StateNotification", sink);
    // No port has been added yet, so neither call sends anything, even with a listening sink.
    m_sim.SendRouterState(1);
    m_sim.SendRouterStats(1);
    EXPECT_TRUE(sink.m_received.empty());

    m_sim.AddPort(m_fx.Port(0));
    // With one port added, one notification goes out.
    m_sim.SetRouterState(9);
    ASSERT_EQ(sink.m_received.size(), 1u);
    const molbus::Tm_struct& entry = sink.m_received[0].get_member_array(BODY, "StateNotification").get_struct(0);
    // The entry's slots are named after RoutingResult_t's members, yet no BllHandle member is
    // present.
    EXPECT_EQ(SlotNames(entry), MemberNames<kelvane_1_bll::RoutingResult_t>());
    EXPECT_EQ(entry.find_member("BllHandle"), nullptr);
}

// The Echo answers notify every port in the state path's form and give the
// synchronous sender a reply, not its own request.
TEST_F(KelILSimulatorTest, EchoNotifiesEveryPortAndRepliesToTheSender)
{
    SetUpSimulator("BGP");
    // Gives the double a last state of {1} for the Echo to report.
    m_protocol->m_lastStates = {1};
    CNotificationSink ngc;
    CNotificationSink bfd;
    Listen("ngc_1.StateNotification", ngc);
    Listen("BFD_1.StateNotification", bfd);

    // Sends an ngc_1.Echo request from port 1. The simulator's answer then notifies both ports,
    // each with a single entry of handle 0.
    m_sim.SendEcho(*m_fx.Port(1));
    const std::vector<molbus::Message> sent = core::CRpcManagerForTest::GetRequests(*m_fx.Port(1));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].get_request_name(), "ngc_1.Echo");
    EXPECT_EQ(sent[0].get_member_string(BODY, "Command"), "Echo");
    ASSERT_EQ(ngc.m_received.size(), 2u);
    for (const molbus::Message& msg : ngc.m_received) {
        EXPECT_EQ(msg.get_msg_type(), molbus::Message::REQUEST);
        std::vector<kelvane_1_bll::RoutingResult_t> entries;
        kelvane_1_bll::DecodeStateNotification(msg, entries);
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].BllHandle, 0u);
    }

    molbus::Message echo;
    // Builds an Echo request with its Command member, renamed so that BFD_1's answer and
    // notifications are exercised.
    ngc_1_bll::EncodeEcho(echo, "Echo", true);
    echo.set_request_name("BFD_1.Echo");
    const molbus::Message reply = Send(echo);
    EXPECT_EQ(bfd.m_received.size(), 2u);
    EXPECT_EQ(reply.get_msg_type(), molbus::Message::REPLY);
    // The reply lacks the request's Command member, so the sender gets a built answer and not its
    // own request.
    EXPECT_EQ(reply.find_member(BODY, "Command"), nullptr);
    EXPECT_EQ(reply.get_member_string(BODY, "status"), "Success");
}

// --- deleted ports ------------------------------------------------------------------

/// The double with an action run after each state or statistics fill: a
/// harness's own code, which may delete ports.
class CFillActionSimulator : public CProtocolSimulatorDouble {
public:
    using CProtocolSimulatorDouble::FillRouterStatsMsg;

    // The base fill runs first, so the double's own record is complete before the action can
    // delete the port.
    void FillRouterStateMsg(core::CPort* port, molbus::Tm_prenamed_struct& state, std::uint32_t handle) override
    {
        CProtocolSimulatorDouble::FillRouterStateMsg(port, state, handle);
        Filled(*port);
    }
    void FillRouterStatsMsg(core::CPort* port, molbus::Tm_prenamed_struct& s1, molbus::Tm_prenamed_struct& s2,
                            molbus::Tm_prenamed_struct& s3, std::uint32_t handle) override
    {
        CProtocolSimulatorDouble::FillRouterStatsMsg(port, s1, s2, s3, handle);
        Filled(*port);
    }

    /// The ports filled, by handle, in order.
    framework::HandleVec m_filled;
    // Run after each fill with the port just filled; tests use it to delete ports in the middle of
    // a send.
    std::function<void(const core::CPort&)> m_onFill;

private:
    // The handle is recorded before the action runs, so a port deleted during its own fill still
    // appears in m_filled.
    void Filled(const core::CPort& port)
    {
        m_filled.push_back(port.GetObjectHandle());
        if (m_onFill)
            m_onFill(port);
    }
};

// Catches a port that the user deleted (marked, or freed as well) being handed
// to a fill operation, sent from or kept in the set, whether it went before the
// send, during the fill of an earlier port, or during its own fill (the freed
// port read through under the sanitizer). The ports after it are still served.
TEST_F(KelILSimulatorTest, DeletedPortIsNeitherFilledNorSentFrom)
{
    // Deletion happens before the send, during the first port's fill, or during the victim's own
    // fill.
    enum class When { BEFORE, EARLIER_FILL, OWN_FILL };
    struct Row {
        const char* name;
        bool purged;
        When when;
    };
    // Six rows: purged=false only marks the port deleted, purged=true also frees it.
    const Row rows[] = {
        {"MarkedDeletedBefore", false, When::BEFORE},     {"GoneBefore", true, When::BEFORE},
        {"MarkedDeletedByAnEarlierFill", false, When::EARLIER_FILL}, {"GoneByAnEarlierFill", true, When::EARLIER_FILL},
        {"MarkedDeletedByItsOwnFill", false, When::OWN_FILL}, {"GoneByItsOwnFill", true, When::OWN_FILL},
    };
    // Each row runs against the three paths that fill and send per port.
    const std::vector<std::pair<const char*, std::function<void()>>> sends = {
        {"SendRouterState", [this] { m_sim.SendRouterState(5); }},
        {"SendRouterStats", [this] { m_sim.SendRouterStats(5); }},
        {"Echo", [this] { Send("ngc_1.Echo", 0); }},
    };
    for (const auto& [sendName, send] : sends) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(sendName) + " " + row.name);
            core::CRpcManagerForTest::Reset();
            CFillActionSimulator protocol;
            m_sim.SetProtocolSimulator(&protocol);
            m_sim.Initialize();
            for (int i = 1; i <= 3; ++i)
                m_sim.AddPort(m_fx.AddPort(std::string(row.name) + " " + std::to_string(i)));
            const std::set<core::CPort*> added = protocol.GetPorts();
            const std::vector<core::CPort*> order(added.begin(), added.end());
            // The middle port is the victim, so exactly one port is filled before it and one
            // after.
            core::CPort* victim = order[1];
            const framework::ObjectHandle victimHandle = victim->GetObjectHandle();
            const framework::ObjectHandle firstHandle = order[0]->GetObjectHandle();
            CNotificationSink sink;
            for (core::CPort* port : order) {
                int id = 0;
                for (const char* name : {"ngc_1.StateNotification", "ngc_1.StatsNotification"})
                    core::CRpcManager::Instance().RegisterForNotification(*port, name, sink.Delegate(), port, &id);
            }
            // Captures the pointer by value; after PurgeDeleted, the victim object is freed.
            const auto remove = [victim, purged = row.purged] {
                victim->MarkDelete();
                if (purged)
                    framework::CScriptable::PurgeDeleted();
            };
            // In EARLIER_FILL rows, the first port's fill deletes the victim; otherwise the
            // victim's own fill does. Comparing handles avoids reading a freed port.
            const framework::ObjectHandle deleter = row.when == When::EARLIER_FILL ? firstHandle : victimHandle;
            if (row.when == When::BEFORE)
                remove();
            else
                protocol.m_onFill = [&](const core::CPort& port) {
                    if (port.GetObjectHandle() == deleter)
                        remove();
                };

            send();
            // With handles h0, h1 and h2, BEFORE and EARLIER_FILL expect {h0, h2}; OWN_FILL
            // expects {h0, h1, h2}, since the victim is filled before its action deletes it.
            framework::HandleVec filled = {firstHandle, order[2]->GetObjectHandle()};
            if (row.when == When::OWN_FILL)
                filled.insert(filled.begin() + 1, victimHandle);
            EXPECT_EQ(protocol.m_filled, filled);
            // In every row only the first and third ports deliver notifications.
            EXPECT_EQ(sink.m_contexts, (std::vector<void*>{order[0], order[2]}));
            // The victim must also have left the protocol simulator's port set.
            EXPECT_EQ(protocol.GetPorts(), (std::set<core::CPort*>{order[0], order[2]}));
            // Unset before the local double is destroyed at the end of the iteration.
            m_sim.SetProtocolSimulator(nullptr);
        }
    }
}

// --- statistics notifications -----------------------------------------------------

struct StatsRow {
    // The protocol simulator's name used to set up the simulator.
    std::string name;
    // The notification name the row's sink listens on.
    std::string requestName;
    // The member names of each struct handed to the filler, in order.
    std::vector<std::vector<std::string>> structs;
    // Index of the struct that becomes the sent array element.
    size_t element;
};

// Most protocols send struct 0, their interface's section; PIM and STP send struct 1. "Bgp" and
// "VRRP" are unlisted and get ngc_1 with an empty name list in the middle.
std::vector<StatsRow> StatsRows()
{
    namespace k = kelvane_1_bll;
    const auto rr = MemberNames<k::RoutingResult_t>();
    const auto ngc = MemberNames<ngc_1_bll::NgcStatsNotification_t>();
    const auto ngs = MemberNames<ngs_1_bll::NgsStatsNotification_t>();
    // A single-name list, used for RSVP's three address structs.
    const std::vector<std::string> address{"address"};
    return {
        {"BGP", "ngc_1.StatsNotification", {ngc, MemberNames<k::BgpResults_t>(), rr}, 0},
        {"ISIS", "ngc_1.StatsNotification", {ngc, MemberNames<k::IsisResults_t>(), rr}, 0},
        {"OSPFV2", "ngc_1.StatsNotification", {ngc, MemberNames<k::Ospfv2Results_t>(), rr}, 0},
        {"OSPFV3", "ngc_1.StatsNotification", {ngc, MemberNames<k::Ospfv3Results_t>(), rr}, 0},
        {"RIP", "ngc_1.StatsNotification", {ngc, MemberNames<k::RipResults_t>(), rr}, 0},
        {"LDP", "ngc_1.StatsNotification",
         {ngc, MemberNames<k::LdpResults_t>(), MemberNames<k::LdpLspResults_t>(), rr, rr}, 0},
        {"RSVP", "ngc_1.StatsNotification",
         {ngc, MemberNames<k::RsvpResults_t>(), rr, MemberNames<k::RsvpLspResults_t>(), address, address, address, rr},
         0},
        {"LACP", "ngs_1.StatsNotification", {ngs, MemberNames<k::LacpResults_t>(), rr}, 0},
        {"MSTP", "ngs_1.StatsNotification", {ngs, MemberNames<k::MstpResults_t>(), rr}, 0},
        {"BFD", "BFD_1.StatsNotification",
         {MemberNames<BFD_1_bll::BfdStatsNotification_t>(), MemberNames<k::BfdRouterResults_t>(), rr}, 0},
        {"PIM", "PIM_1.StatsNotification", {rr, MemberNames<k::PimResults_t>()}, 1},
        {"STP", "STP_1.StatsNotification", {MemberNames<k::MstpResults_t>(), MemberNames<k::MstpResults_t>()}, 1},
        {"Bgp", "ngc_1.StatsNotification", {ngc, {}, rr}, 0},
        {"VRRP", "ngc_1.StatsNotification", {ngc, {}, rr}, 0},
    };
}

// Each name must get its interface, its structs in the specified order and
// the right element; the element carries a marker the filler set.
TEST_F(KelILSimulatorTest, StatsLayoutFollowsTheName)
{
    for (const StatsRow& row : StatsRows()) {
        SCOPED_TRACE(row.name);
        core::CRpcManagerForTest::Reset();
        SetUpSimulator(row.name);
        m_protocol->m_statsFiller = [](std::vector<molbus::Tm_prenamed_struct*>& structs, std::uint32_t) {
            for (size_t i = 0; i < structs.size(); ++i)
                structs[i]->add_member("struct" + std::to_string(i), std::uint32_t(i));
        };
        CNotificationSink sink;
        Listen(row.requestName, sink);
        // One fill and one notification per fixture port, each fill seeing handle 77.
        m_sim.GetRouterStats(77);
        ASSERT_EQ(sink.m_received.size(), 2u);
        ASSERT_EQ(m_protocol->m_statsFills.size(), 2u);
        for (const auto& fill : m_protocol->m_statsFills) {
            EXPECT_EQ(fill.handle, 77u);
            EXPECT_EQ(fill.structNames, row.structs);
        }
        for (const molbus::Message& msg : sink.m_received) {
            EXPECT_EQ(msg.get_msg_type(), molbus::Message::REQUEST);
            const molbus::Tm_array& array = msg.get_member_array(BODY, "StatsNotification");
            ASSERT_EQ(array.size(), 1u);
            // For example, PIM has element 1, so its array element must hold "struct1" with value
            // 1.
            const std::string marker = "struct" + std::to_string(row.element);
            EXPECT_EQ(array.get_struct(0).get_member_uint32(marker), row.element);
        }
    }
}

// A filled BGP section must decode with the ngc_1 statistics decoder.
TEST_F(KelILSimulatorTest, FilledStatsDecodeWithTheInterfaceDecoder)
{
    SetUpSimulator("BGP");
    // Writes a BGP section into struct 0, carrying the handle the fill was called with.
    m_protocol->m_statsFiller = [](std::vector<molbus::Tm_prenamed_struct*>& s, std::uint32_t handle) {
        kelvane_1_bll::BgpResults_t bgp;
        bgp.RoutingResult = {handle, 0, {1}};
        bgp.TxOpenCount = 3;
        ngc_1_bll::NgcStatsNotification_t section;
        section.bgpResults = {bgp};
        WriteRecord(section, *s[0]);
    };
    CNotificationSink sink;
    Listen("ngc_1.StatsNotification", sink);
    // Handle 42 must come back out of the decoded BGP record.
    m_sim.SendRouterStats(42);
    ASSERT_EQ(sink.m_received.size(), 2u);
    std::vector<ngc_1_bll::NgcStatsNotification_t> decoded;
    ngc_1_bll::DecodeStatsNotification(sink.m_received[0], decoded);
    ASSERT_EQ(decoded.size(), 1u);
    ASSERT_EQ(decoded[0].bgpResults.size(), 1u);
    EXPECT_EQ(decoded[0].bgpResults[0].RoutingResult.BllHandle, 42u);
    EXPECT_EQ(decoded[0].bgpResults[0].TxOpenCount, 3u);
}

// --- through the plug-in's own client side ----------------------------------------

/// Keeps copies of the bundles a result delegate receives.
class CResultSink {
public:
    // Copies each bundle; the creator and the number are not used.
    void OnResults(ProtocolResultVecStruct& results, framework::CScriptableCreator&, double)
    {
        m_bundles.push_back(results);
    }
    CProtocolAsyncResultsHandler::ResultDelegate Delegate()
    {
        return CProtocolAsyncResultsHandler::ResultDelegate(fastdelegate::MakeDelegate(this, &CResultSink::OnResults));
    }
    std::vector<ProtocolResultVecStruct> m_bundles;
};

/// A protocol simulator that fills nothing, as the base leaves the records.
class CFillsNothing : public CKelProtocolSimulator {
public:
    // Sets the base class's protected name directly; the name chooses the interface and the
    // statistics layout.
    explicit CFillsNothing(const std::string& name) { m_name = name; }
    void PerformEvent() override {}
};

class KelILSimulatorRoadTest : public KelILSimulatorTest {
protected:
    // Binds to the async-results singleton and resets it and the config handler, then adds the
    // "Bgp 1" configuration whose handle the tests send.
    KelILSimulatorRoadTest() : m_handler(CProtocolAsyncResultsHandler::Instance())
    {
        CProtocolAsyncResultsHandlerForTest::Reset();
        CProtocolConfigHandlerForTest::Reset();
        m_config = m_fx.AddProtocolConfig<test::CTestRouterConfig>(m_fx.Router(0), "Bgp 1");
    }
    // Resets both singletons again, so no registration outlives the test.
    ~KelILSimulatorRoadTest() override
    {
        CProtocolAsyncResultsHandlerForTest::Reset();
        CProtocolConfigHandlerForTest::Reset();
    }
    std::uint32_t ConfigHandle() const { return m_config->GetObjectHandle(); }

    CProtocolAsyncResultsHandler& m_handler;
    test::CTestRouterConfig* m_config = nullptr;
};

// With the simulator as the only daemon, an apply must subscribe and
// reconfigure, establish must succeed, and the simulator's state notification
// must move the router configuration to PROTOCOL_UP through CollectProtocolState.
TEST_F(KelILSimulatorRoadTest, ApplyEstablishAndRouterStateRunOnTheSimulator)
{
    // The config handler must be initialised before the apply below.
    CProtocolConfigHandler::Init();
    SetUpSimulator("BGP");
    // Gives port 0 a state registration for flag 0x1, so state notifications through it can reach
    // the configuration.
    m_handler.SetRegisterStateResult(0x1, 0, m_fx.Port(0), true);
    // The apply runs against the simulator's answers, which are positive after SetUpSimulator.
    ASSERT_TRUE(core::ApplyContext::ApplyProject(m_fx.Project()));
    const std::vector<std::string> sent = core::CRpcManagerForTest::GetRequestNames(*m_fx.Port(0));
    for (const char* name : {"ngc_1.RequestStateNotification", "ngc_1.GetReconfigurationState",
                             "ngc_1.ReconfigureStack", "BFD_1.ReconfigureStack"})
        EXPECT_NE(std::find(sent.begin(), sent.end(), name), sent.end()) << name;
    // A counter of 2 means both fixture ports were reconfigured.
    EXPECT_EQ(CProtocolConfigHandler::Instance().GetReconfigureCounter(), 2u) << "both ports reconfigured";

    EXPECT_EQ(CProtocolConfigHandler::Instance().EstablishStack(*m_fx.Port(0), 0, molbus::Message(), 0x1,
                                                                {ConfigHandle()}),
              routingtypes_1_bll::StatusCode_t::Success);
    // Establishing alone does not move the router state.
    EXPECT_EQ(m_config->GetRouterState(), CRouterConfig::PROTOCOL_DOWN);
    // The state notification carries the configuration's handle, which lets the state path update
    // exactly this configuration.
    m_sim.SetRouterState(ConfigHandle(), CRouterConfig::PROTOCOL_UP);
    EXPECT_EQ(m_config->GetRouterState(), CRouterConfig::PROTOCOL_UP);
    EXPECT_EQ(m_config->GetUpdatesForTest(), (std::vector<std::vector<std::uint16_t>>{{CRouterConfig::PROTOCOL_UP}}));

    // An Echo reports the saved state again, with handle 0: no configuration is updated.
    m_sim.SendEcho(*m_fx.Port(0));
    EXPECT_EQ(m_config->GetUpdatesForTest().size(), 1u);

    // Negative answers make the same establish fail.
    m_sim.SetIsPositive(false);
    EXPECT_EQ(CProtocolConfigHandler::Instance().EstablishStack(*m_fx.Port(0), 0, molbus::Message(), 0x1,
                                                                {ConfigHandle()}),
              routingtypes_1_bll::StatusCode_t::Failure);
}

// Catches an Echo that throws out of SendEcho once the port is subscribed,
// because a protocol simulator filled nothing for handle 0 and the state path
// cannot read the entry; and the message library's bare "no member" text
// coming out of SetRouterState for such an entry, naming neither the entry
// nor the protocol simulator. No configuration's state may move.
TEST_F(KelILSimulatorRoadTest, UnreadableStateEntriesAreNamedAndAnEchoStillReturns)
{
    // Fills nothing, so the state entry has no BllHandle for the state path to read.
    CFillsNothing bare("BGP");
    CProtocolConfigHandler::Init();
    m_sim.SetProtocolSimulator(&bare);
    m_sim.Initialize();
    m_sim.AddPort(m_fx.Port(0));
    m_handler.SetRegisterStateResult(0x1, 0, m_fx.Port(0), true);
    ASSERT_TRUE(core::ApplyContext::ApplyProject(m_fx.Project()));
    // The suffix both error texts must end with, keeping the library's text in parentheses.
    const std::string cause = ": it has no BllHandle (molbus: no member 'BllHandle')";

    framework::LogCaptureForTest capture;
    // SendEcho must log the error rather than throw, naming the simulator, handle 0 and the port.
    EXPECT_NO_THROW(m_sim.SendEcho(*m_fx.Port(0)));
    EXPECT_EQ(capture.Texts("vorsand.kelvane", framework::LOG_ERROR),
              std::vector<std::string>{"Echo: Cannot read the state entry that protocol simulator \"BGP\" filled for "
                                       "handle 0 on port Port 1" + cause});
    // SetRouterState does throw, with the configuration's handle in the text.
    try {
        m_sim.SetRouterState(ConfigHandle(), CRouterConfig::PROTOCOL_UP);
        ADD_FAILURE() << "an entry the state path cannot read was taken";
    } catch (const framework::CZelLogicError& e) {
        EXPECT_EQ(e.what(), "Cannot read the state entry that protocol simulator \"BGP\" filled for handle " +
                                std::to_string(ConfigHandle()) + " on port Port 1" + cause);
    }
    // Neither call may update the configuration.
    EXPECT_TRUE(m_config->GetUpdatesForTest().empty());
}

// The simulator's statistics must reach the result delegate of the
// protocol's flag, in the section of its interface.
TEST_F(KelILSimulatorRoadTest, StatsNotificationsReachTheResultDelegates)
{
    // Pairs each protocol with the result flag and daemon index it registers under.
    struct Row {
        const char* name;
        int flag;
        unsigned daemonIndex;
    };
    for (const Row& row : {Row{"BGP", 0x1, 0}, Row{"PIM", 0x100, 3}}) {
        SCOPED_TRACE(row.name);
        CProtocolAsyncResultsHandlerForTest::Reset();
        core::CRpcManagerForTest::Reset();
        SetUpSimulator(row.name);
        // PIM's record goes into struct 1, the element PIM sends; the others write an ngc_1
        // section into struct 0.
        m_protocol->m_statsFiller = [&row](std::vector<molbus::Tm_prenamed_struct*>& s, std::uint32_t handle) {
            const kelvane_1_bll::RoutingResult_t head{handle, 0, {CRouterConfig::PROTOCOL_UP}};
            if (std::string(row.name) == "PIM") {
                kelvane_1_bll::PimResults_t pim;
                pim.RoutingResult = head;
                pim.NeighborCount = 2;
                WriteRecord(pim, *s[1]);
                return;
            }
            kelvane_1_bll::BgpResults_t bgp;
            bgp.RoutingResult = head;
            ngc_1_bll::NgcStatsNotification_t section;
            section.bgpResults = {bgp};
            WriteRecord(section, *s[0]);
        };
        CResultSink sink;
        // The delegate is tied to the flag, and the statistics registration covers port 0 only, so
        // only one of the two ports' notifications arrives.
        m_handler.RegisterAsyncResultHandler(row.flag, sink.Delegate());
        m_handler.RegisterStatsResult(static_cast<unsigned>(row.flag), row.daemonIndex, m_fx.Port(0), true);

        m_sim.SendRouterStats(ConfigHandle());
        ASSERT_EQ(sink.m_bundles.size(), 1u) << "only the subscribed port's notification arrives";
        const ProtocolResultVecStruct& bundle = sink.m_bundles[0];
        // Each flag lands in its interface's vector within the bundle.
        if (row.flag == 0x100) {
            ASSERT_EQ(bundle.PimResultVec.size(), 1u);
            EXPECT_EQ(bundle.PimResultVec[0].RoutingResult.BllHandle, ConfigHandle());
            EXPECT_EQ(bundle.PimResultVec[0].NeighborCount, 2u);
        } else {
            ASSERT_EQ(bundle.NgcResultVec.size(), 1u);
            ASSERT_EQ(bundle.NgcResultVec[0].bgpResults.size(), 1u);
            EXPECT_EQ(bundle.NgcResultVec[0].bgpResults[0].RoutingResult.BllHandle, ConfigHandle());
        }
    }
}

// Catches the message library's bare "no member 'bgpResults'" coming out of
// SendRouterStats for a record the protocol simulator left empty, naming
// neither the record, its port nor the protocol simulator.
TEST_F(KelILSimulatorRoadTest, UnreadableStatisticsRecordsAreNamed)
{
    const struct {
        const char* name;
        unsigned flag;
        unsigned daemonIndex;
        // The part of the expected text after "it has no ", naming the missing member and the
        // library's own text.
        const char* cause;
    } rows[] = {
        {"BGP", 0x1, 0, "bgpResults (molbus: no member 'bgpResults')"},
        {"PIM", 0x100, 3, "RoutingResult (molbus: no member 'RoutingResult')"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CProtocolAsyncResultsHandlerForTest::Reset();
        CFillsNothing bare(row.name);
        m_sim.SetProtocolSimulator(&bare);
        m_sim.Initialize();
        m_sim.AddPort(m_fx.Port(0));
        // Registering port 0 makes the notification get read, which is where the empty record
        // fails.
        m_handler.RegisterStatsResult(row.flag, row.daemonIndex, m_fx.Port(0), true);
        try {
            m_sim.SendRouterStats(ConfigHandle());
            ADD_FAILURE() << "a record the statistics path cannot read was taken";
        } catch (const framework::CZelLogicError& e) {
            EXPECT_EQ(e.what(), "Cannot read the statistics record that protocol simulator \"" + std::string(row.name) +
                                    "\" filled for handle " + std::to_string(ConfigHandle()) +
                                    " on port Port 1: it has no " + row.cause);
        }
        // Unset before bare goes out of scope at the end of the iteration.
        m_sim.SetProtocolSimulator(nullptr);
    }
}

// Catches a notification sent from a port whose group holds no subscription
// through it vanishing without a word: the sample's daemons sent from their
// group's first port while the group was subscribed through another, and no
// line said why no router came up.
TEST_F(KelILSimulatorRoadTest, NotificationThatReachesNoSubscriptionIsSaid)
{
    SetUpSimulator("BGP");
    // Writes an empty but readable section, so nothing fails while reading.
    m_protocol->m_statsFiller = [](std::vector<molbus::Tm_prenamed_struct*>& s, std::uint32_t) {
        WriteRecord(ngc_1_bll::NgcStatsNotification_t{}, *s[0]);
    };
    // Only port 0 is registered, and only for statistics; no port is registered for state.
    m_handler.RegisterStatsResult(0x1, 0, m_fx.Port(0), true);
    core::CPort* loose = m_fx.AddPort("Port 3", "//10.0.0.1/1/3");
    // Marks the loose port's related physical port deleted; the expected warnings show Port 3 then
    // has no port group.
    loose->GetObject(core::CPhysicalPort::CLASS_ID,
                     framework::RelationType(core::REL_PHYSICAL_PORT, framework::RelationType::BACKWARD))
        ->MarkDelete();
    m_sim.AddPort(loose);
    framework::LogCaptureForTest capture;
    m_sim.SendRouterStats(ConfigHandle());
    m_sim.SendRouterState(ConfigHandle());
    // Sorted so the order of the two sends does not matter. All three ports warn about state, but
    // Port 1's statistics reach its subscription, so only Ports 2 and 3 warn about statistics.
    std::vector<std::string> warned = capture.Texts("vorsand.kelvane", framework::LOG_WARN);
    std::sort(warned.begin(), warned.end());
    EXPECT_EQ(warned, (std::vector<std::string>{
                          "ngc_1.StateNotification from port Port 1 of port group Port Group 1 reached no "
                          "subscription: dropped",
                          "ngc_1.StateNotification from port Port 2 of port group Port Group 1 reached no "
                          "subscription: dropped",
                          "ngc_1.StateNotification from port Port 3, which has no port group, reached no "
                          "subscription: dropped",
                          "ngc_1.StatsNotification from port Port 2 of port group Port Group 1 reached no "
                          "subscription: dropped",
                          "ngc_1.StatsNotification from port Port 3, which has no port group, reached no "
                          "subscription: dropped",
                      }));
}

// Catches a second protocol simulator silently taking the daemons of the
// first (a second plug-in's set-up leaves the first one's routers down).
TEST_F(KelILSimulatorTest, ReplacedProtocolSimulatorIsSaid)
{
    CFillsNothing bgp("BGP");
    CFillsNothing isis("ISIS");
    framework::LogCaptureForTest capture;
    // Setting the same simulator twice, clearing it, and setting one after null give no warning;
    // only the BGP to ISIS switch must log, once.
    m_sim.SetProtocolSimulator(&bgp);
    m_sim.SetProtocolSimulator(&bgp);
    m_sim.SetProtocolSimulator(&isis);
    m_sim.SetProtocolSimulator(nullptr);
    m_sim.SetProtocolSimulator(&bgp);
    EXPECT_EQ(capture.Texts("vorsand.kelvane", framework::LOG_WARN),
              std::vector<std::string>{"Protocol simulator \"BGP\" replaced by \"ISIS\": PerformEvent and the "
                                       "records of the simulated daemons' notifications are now its"});
    // Cleared so the singleton does not keep a pointer to a local that is about to be destroyed.
    m_sim.SetProtocolSimulator(nullptr);
}

} // namespace
} // namespace zel::kelvane
