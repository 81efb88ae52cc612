#include <gtest/gtest.h>

#include "ProjectFixture.h"
#include "core/RpcManager.h"
#include "core/RpcManagerForTest.h"
#include "core/RpcSimulator.h"
#include "core/RpcSimulatorHost.h"
#include "core/RpcTransport.h"
#include "framework/LoggerForTest.h"

namespace zel::core {
namespace {

using molbus::Message;

Message Request(const std::string& name)
{
    Message m;
    m.set_request_name(name);
    m.add_member(Message::BODY, "id", molbus::Tm_value(uint32_t{7}));
    return m;
}

// A notification listener that records what reached it.
struct Listener {
    struct Call {
        std::string name;
        uint32_t value;
        void* context;
    };
    void OnMessage(unsigned short, Message* msg, void* context)
    {
        calls.push_back({msg->get_request_name(), msg->get_member_uint32(Message::BODY, "value"), context});
    }
    CRpcManager::NotificationDelegate Delegate() { return CRpcManager::NotificationDelegate(fastdelegate::MakeDelegate(this, &Listener::OnMessage)); }
    std::vector<Call> calls;
};

Message Notification(const std::string& name, uint32_t value)
{
    Message m;
    m.set_request_name(name);
    m.add_member(Message::BODY, "value", molbus::Tm_value(value));
    return m;
}

// The simulator's handler gets the request, edits it, and the edited
// message is the reply; the user context comes back to the handler.
struct EchoHandler {
    void Answer(unsigned short, Message* msg, void* context)
    {
        seenContext = context;
        seenId = msg->get_member_uint32(Message::BODY, "id");
        msg->clear();
        msg->set_msg_type(Message::REPLY);
        msg->add_member(Message::BODY, "status", molbus::Tm_value("Success"));
    }
    void* seenContext = nullptr;
    uint32_t seenId = 0;
};

// Catches an answer that a second registration of its request replaces
// without a word (a second plug-in's ControlStack answer left the first one's
// routers down), and a line for a registration that changes nothing.
TEST(RpcSimulator, ReplacedAnswerIsSaidWithBothOwners)
{
    test::ProjectFixture fx;
    EchoHandler first;
    EchoHandler second;
    int code = 21;
    const auto answer = [](EchoHandler& handler) {
        return CRpcSimulator::ResponseDelegate(fastdelegate::MakeDelegate(&handler, &EchoHandler::Answer));
    };
    const framework::LogCaptureForTest capture;
    CRpcSimulator* simulator = CRpcSimulator::Instance(true);
    simulator->AddResponseDelegate("ngc_1.ControlStack", answer(first), &code);
    simulator->AddResponseDelegate("ngc_1.ControlStack", answer(first), &code);
    simulator->AddResponseDelegate("ngc_1.ControlStack", answer(second), &code);
    simulator->AddResponseDelegate("ngc_1.ControlStack", answer(second), nullptr);
    EXPECT_EQ(capture.Texts("vorsand.core.rpc", framework::LOG_WARN),
              std::vector<std::string>(2, "The answer to ngc_1.ControlStack registered by test_platform_core is "
                                          "replaced by one registered by test_platform_core"));
}

TEST(RpcSimulator, RequestReachesHandlerAndEditedRequestIsTheReply)
{
    test::ProjectFixture fx;
    EchoHandler handler;
    int code = 21;
    CRpcSimulator::Instance(true)->AddResponseDelegate(
        "ngc_1.ControlStack", CRpcSimulator::ResponseDelegate(fastdelegate::MakeDelegate(&handler, &EchoHandler::Answer)),
        &code);

    Message reply;
    EXPECT_EQ(CRpcManager::Instance().SendSyncMessage(*fx.Port(0), Request("ngc_1.ControlStack"), reply, 0), 0);
    EXPECT_EQ(handler.seenContext, &code);
    EXPECT_EQ(handler.seenId, 7u);
    EXPECT_EQ(reply.get_msg_type(), Message::REPLY);
    EXPECT_EQ(reply.get_member_string(Message::BODY, "status"), "Success");

    // Unregistered names get an empty reply; every request is logged per port.
    EXPECT_EQ(CRpcManager::Instance().SendSyncMessage(fx.Port(0), Request("ngc_1.Other"), reply, 0), 0);
    EXPECT_EQ(reply.get_request_name(), "ngc_1.Other");
    EXPECT_EQ(reply.find_member(Message::BODY, "status"), nullptr);
    EXPECT_EQ(CRpcManagerForTest::GetRequestNames(*fx.Port(0)),
              (std::vector<std::string>{"ngc_1.ControlStack", "ngc_1.Other"}));
    EXPECT_TRUE(CRpcManagerForTest::GetRequestNames(*fx.Port(1)).empty());
}

// A delegate that serves the daemons of several ports tells them apart by
// the answering port: catches a port left over from the request before, or
// one that a request sent from inside the delegate does not give back.
TEST(RpcSimulator, DelegateKnowsThePortItAnswersFor)
{
    test::ProjectFixture fx;
    CRpcSimulator* simulator = CRpcSimulator::Instance(true);
    struct Daemons {
        const CPort* other = nullptr;
        std::vector<const CPort*> seen;
        void Answer(unsigned short, Message* msg, void*)
        {
            seen.push_back(CRpcSimulatorHost::GetAnsweringPort());
            if (other && msg->get_request_name() == "ngc_1.Outer") {
                Message reply;
                CRpcManager::Instance().SendSyncMessage(*other, Request("ngc_1.Inner"), reply, 0);
                seen.push_back(CRpcSimulatorHost::GetAnsweringPort());
            }
        }
    } daemons;
    daemons.other = fx.Port(1);
    const CRpcSimulator::ResponseDelegate answer(fastdelegate::MakeDelegate(&daemons, &Daemons::Answer));
    simulator->AddResponseDelegate("ngc_1.Outer", answer, nullptr);
    simulator->AddResponseDelegate("ngc_1.Inner", answer, nullptr);

    Message reply;
    CRpcManager::Instance().SendSyncMessage(*fx.Port(0), Request("ngc_1.Outer"), reply, 0);
    CRpcManager::Instance().SendAsyncMessage(*fx.Port(1), Request("ngc_1.Inner"));
    EXPECT_EQ(daemons.seen, (std::vector<const CPort*>{fx.Port(0), fx.Port(1), fx.Port(0), fx.Port(1)}));
    EXPECT_EQ(CRpcSimulatorHost::GetAnsweringPort(), nullptr);
}

// Simulated ports answer even when offline; outside simulation an offline
// port sends nothing and fails.
TEST(RpcManager, OfflinePortAnswersOnlyInSimulation)
{
    for (bool simulation : {true, false}) {
        test::ProjectFixture fx({.simulation = simulation, .online = false});
        Message reply;
        const int16_t result = CRpcManager::Instance().SendSyncMessage(fx.Port(0), Request("ngc_1.Echo"), reply, 0);
        EXPECT_EQ(result, simulation ? CRpcManager::RPC_OK : CRpcManager::RPC_ERR_PORT_OFFLINE) << simulation;
        EXPECT_EQ(CRpcManagerForTest::GetSent().size(), simulation ? 1u : 0u);
    }
}

// A notification reaches exactly the registrations of its port and name,
// with each registration's own context, and also through the physical
// port's messenger.
TEST(RpcManager, NotificationReachesRegistrationsOfItsPortAndName)
{
    test::ProjectFixture fx;
    CRpcManager& rpc = CRpcManager::Instance();
    Listener a, b, c;
    int idA = 0, idB = 0, idC = 0;
    int ctxA = 1, ctxB = 2;
    ASSERT_EQ(rpc.RegisterForNotification(*fx.Port(0), Request("ngc_1.RequestStateNotification"),
                                          "ngc_1.StateNotification", a.Delegate(), &ctxA, &idA),
              0);
    rpc.RegisterForNotification(fx.Port(0), "ngc_1.StatsNotification", b.Delegate(), &ctxB, &idB);
    rpc.RegisterForNotification(fx.Port(1), Request("ngc_1.RequestStateNotification"), "ngc_1.StateNotification",
                                c.Delegate(), nullptr, &idC, CRpcManager::NotificationRatePolicy::GetDefaultPolicy());
    EXPECT_GT(idA, 0);
    EXPECT_GT(idB, 0);
    EXPECT_NE(idA, idB);
    // The five-argument form sends nothing.
    EXPECT_EQ(CRpcManagerForTest::GetRequestNames(*fx.Port(0)), std::vector<std::string>{"ngc_1.RequestStateNotification"});

    struct Row {
        size_t port;
        const char* name;
        size_t reached;
    };
    const Row rows[] = {{0, "ngc_1.StateNotification", 1}, {0, "ngc_1.StatsNotification", 1},
                        {1, "ngc_1.StateNotification", 1}, {1, "ngc_1.StatsNotification", 0},
                        {0, "PIM_1.StateNotification", 0}};
    uint32_t value = 0;
    for (const Row& row : rows)
        EXPECT_EQ(CRpcSimulator::Instance(true)->SendNotification(fx.Port(row.port), Notification(row.name, ++value)),
                  row.reached)
            << row.port << row.name;
    ASSERT_EQ(a.calls.size(), 1u);
    EXPECT_EQ(a.calls[0].value, 1u);
    EXPECT_EQ(a.calls[0].context, &ctxA);
    ASSERT_EQ(b.calls.size(), 1u);
    EXPECT_EQ(b.calls[0].context, &ctxB);
    ASSERT_EQ(c.calls.size(), 1u);
    EXPECT_EQ(c.calls[0].value, 3u);

    auto* physical = fx.Port(0)->GetObject(CPhysicalPort::CLASS_ID,
                                           framework::RelationType(REL_PHYSICAL_PORT, framework::RelationType::BACKWARD));
    CRpcSimulator::Instance(true)->SendNotification(dynamic_cast<Messenger*>(physical),
                                                    Notification("ngc_1.StateNotification", 9));
    EXPECT_EQ(a.calls.size(), 2u);
}

// Deregistration sends the delete request and ends delivery; the other
// registration of the port stays.
TEST(RpcManager, DeregistrationEndsDelivery)
{
    test::ProjectFixture fx;
    CRpcManager& rpc = CRpcManager::Instance();
    Listener a, b;
    int idA = 0, idB = 0;
    rpc.RegisterForNotification(fx.Port(0), Request("ngc_1.RequestStateNotification"), "ngc_1.StateNotification",
                                a.Delegate(), nullptr, &idA);
    rpc.RegisterForNotification(fx.Port(0), Request("ngc_1.RequestStateNotification"), "ngc_1.StateNotification",
                                b.Delegate(), nullptr, &idB);
    auto* physical = dynamic_cast<Messenger*>(fx.Port(0)->GetObject(
        CPhysicalPort::CLASS_ID, framework::RelationType(REL_PHYSICAL_PORT, framework::RelationType::BACKWARD)));
    EXPECT_EQ(rpc.DeregisterForNotification(physical, Request("ngc_1.DeleteStateNotification"), idA), 0);
    EXPECT_FALSE(rpc.IsRegistered(idA));
    EXPECT_EQ(CRpcManagerForTest::GetRequestNames(*fx.Port(0)).back(), "ngc_1.DeleteStateNotification");

    CRpcSimulator::Instance(true)->SendNotification(fx.Port(0), Notification("ngc_1.StateNotification", 1));
    EXPECT_TRUE(a.calls.empty());
    EXPECT_EQ(b.calls.size(), 1u);
    EXPECT_EQ(rpc.DeregisterForNotification(fx.Port(0), Request("ngc_1.DeleteStateNotification"), idA),
              CRpcManager::RPC_ERR_UNKNOWN_ID);
}

// A delegate that ends another registration while notifications are handed
// out must not have the ended one called.
struct SelfRemover {
    void OnMessage(unsigned short, Message*, void*)
    {
        ++calls;
        CRpcManager::Instance().DeregisterForNotification(port, Message(), otherId);
    }
    const CPort* port = nullptr;
    int otherId = 0;
    int calls = 0;
};

TEST(RpcManager, RegistrationEndedDuringDeliveryIsNotCalled)
{
    test::ProjectFixture fx;
    SelfRemover remover{fx.Port(0)};
    Listener later;
    int idRemover = 0;
    CRpcManager::Instance().RegisterForNotification(
        fx.Port(0), "ngc_1.StateNotification",
        CRpcManager::NotificationDelegate(fastdelegate::MakeDelegate(&remover, &SelfRemover::OnMessage)), nullptr,
        &idRemover);
    CRpcManager::Instance().RegisterForNotification(fx.Port(0), "ngc_1.StateNotification", later.Delegate(), nullptr,
                                                    &remover.otherId);
    EXPECT_EQ(CRpcSimulator::Instance(true)->SendNotification(fx.Port(0), Notification("ngc_1.StateNotification", 1)), 1u);
    EXPECT_EQ(remover.calls, 1);
    EXPECT_TRUE(later.calls.empty());
}

// Registrations beyond the first few due must still be called, in the order
// they were made, and so must each callback of a registration of several.
struct Tagged {
    void OnMessage(unsigned short, Message*, void*) { order->push_back(tag); }
    fastdelegate::FastDelegate3<unsigned short, Message*, void*> Callback()
    {
        return fastdelegate::MakeDelegate(this, &Tagged::OnMessage);
    }
    std::vector<int>* order;
    int tag;
};

TEST(RpcManager, EveryDueRegistrationIsCalledInOrder)
{
    test::ProjectFixture fx;
    CRpcManager& rpc = CRpcManager::Instance();
    std::vector<int> order;
    Tagged tagged[] = {{&order, 0}, {&order, 1}, {&order, 2}, {&order, 3}, {&order, 4}};
    Listener otherName;
    int id = 0;
    for (int i = 0; i < 3; ++i) {
        rpc.RegisterForNotification(fx.Port(0), "ngc_1.StateNotification",
                                    CRpcManager::NotificationDelegate(tagged[i].Callback()), nullptr, &id);
        rpc.RegisterForNotification(fx.Port(0), "ngc_1.StatsNotification", otherName.Delegate(), nullptr, &id);
    }
    CRpcManager::NotificationDelegate several(tagged[3].Callback());
    several += tagged[4].Callback();
    rpc.RegisterForNotification(fx.Port(0), "ngc_1.StateNotification", several, nullptr, &id);

    EXPECT_EQ(CRpcSimulator::Instance(true)->SendNotification(fx.Port(0), Notification("ngc_1.StateNotification", 1)),
              4u);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(otherName.calls.empty());
}

// A failed subscription request registers nothing and writes id 0.
TEST(RpcTransport, FailedSubscriptionRegistersNothing)
{
    test::ProjectFixture fx({.simulation = false});
    CRpcTransport::Instance().FailRequestForTest("ngc_1.RequestStateNotification", -3, 1);
    Listener a;
    int id = 99;
    EXPECT_EQ(CRpcManager::Instance().RegisterForNotification(fx.Port(0), Request("ngc_1.RequestStateNotification"),
                                                              "ngc_1.StateNotification", a.Delegate(), nullptr, &id),
              -3);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(CRpcManager::Instance().GetRegistrationCount(), 0u);
    // The failure was for one request only.
    EXPECT_EQ(CRpcManager::Instance().RegisterForNotification(fx.Port(0), Request("ngc_1.RequestStateNotification"),
                                                              "ngc_1.StateNotification", a.Delegate(), nullptr, &id),
              0);
    EXPECT_EQ(CRpcTransport::Instance().PushNotificationForTest(*fx.Port(0), Notification("ngc_1.StateNotification", 4)),
              1u);
    EXPECT_EQ(a.calls.size(), 1u);
}

// The sweep's hook: the nth send that reaches a port runs its action once,
// after the daemon's answer, or in place of it (the send failing with an
// empty reply); a send refused before it reaches a port is not counted.
TEST(RpcManager, SendHookRunsAtTheNthSendThatReachesAPort)
{
    test::ProjectFixture fx({.simulation = false});
    CRpcTransport::Instance().SetReplyForTest("ngc_1.Echo", Notification("ngc_1.Echo", 4));
    CRpcManager& rpc = CRpcManager::Instance();
    for (const bool fail : {false, true}) {
        SCOPED_TRACE(fail ? "failing" : "answered");
        int ran = 0;
        uint32_t valueWhenRan = 0;
        Message reply;
        CRpcManagerForTest::OnSend(2, [&] { ++ran; valueWhenRan = (reply.find_member(Message::BODY, "value") != nullptr) ? 1 : 0; },
                                   fail);
        EXPECT_EQ(rpc.SendSyncMessage(static_cast<const Messenger*>(nullptr), Request("ngc_1.Echo"), reply, 0),
                  CRpcManager::RPC_ERR_NO_PORT);
        EXPECT_EQ(rpc.SendSyncMessage(fx.Port(0), Request("ngc_1.Echo"), reply, 0), 0);
        EXPECT_EQ(ran, 0);
        EXPECT_FALSE(CRpcManagerForTest::SendHookReached());
        const int16_t result = rpc.SendSyncMessage(fx.Port(1), Request("ngc_1.Echo"), reply, 0);
        EXPECT_EQ(ran, 1);
        EXPECT_TRUE(CRpcManagerForTest::SendHookReached());
        EXPECT_EQ(result, fail ? CRpcManager::RPC_ERR_FAILED : 0);
        EXPECT_EQ((reply.find_member(Message::BODY, "value") != nullptr), !fail);
        EXPECT_EQ(valueWhenRan, fail ? 0u : 1u) << "the action runs after the answer";
        rpc.SendSyncMessage(fx.Port(1), Request("ngc_1.Echo"), reply, 0);
        EXPECT_EQ(ran, 1);
    }
    CRpcManagerForTest::OnSend(0, nullptr, false);
}

// Catches a registration that reads its messenger after the daemon's answer
// to the request freed the port (a use after free under the sanitizers), or
// registers for the freed port.
TEST(RpcManager, RegistrationWhosePortGoesWithTheAnswerRegistersNothing)
{
    test::ProjectFixture fx({.simulation = false});
    const FreeAtSendForTest freeAt(1, fx.Port(0)->GetObjectHandle(), false);
    Listener a;
    int id = 99;
    EXPECT_EQ(CRpcManager::Instance().RegisterForNotification(*fx.Port(0), Request("ngc_1.RequestStateNotification"),
                                                              "ngc_1.StateNotification", a.Delegate(), nullptr, &id),
              CRpcManager::RPC_ERR_NO_PORT);
    EXPECT_TRUE(freeAt.Reached());
    EXPECT_EQ(id, 0);
    EXPECT_EQ(CRpcManager::Instance().GetRegistrationCount(), 0u);
}

// Scripted replies: one-shot replies in order, then the standing reply,
// then a callback; nothing reaches the simulator outside simulation mode.
TEST(RpcTransport, ScriptedRepliesInOrder)
{
    test::ProjectFixture fx({.simulation = false});
    CRpcTransport& transport = CRpcTransport::Instance();
    transport.PushReplyForTest("ngc_1.GetReconfigurationState", Notification("x", 1));
    transport.PushReplyForTest("ngc_1.GetReconfigurationState", Notification("x", 2));
    transport.SetReplyForTest("ngc_1.GetReconfigurationState", Notification("x", 3));
    transport.SetReplyCallbackForTest("", [](const CPort& port, const Message& request, Message& reply) -> int16_t {
        reply = request;
        reply.add_member(Message::BODY, "value", molbus::Tm_value(port.GetObjectHandle()));
        return 5;
    });
    Message reply;
    std::vector<uint32_t> values;
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(CRpcManager::Instance().SendSyncMessage(fx.Port(0), Request("ngc_1.GetReconfigurationState"), reply, 0), 0);
        EXPECT_EQ(reply.get_msg_type(), Message::REPLY);
        values.push_back(reply.get_member_uint32(Message::BODY, "value"));
    }
    EXPECT_EQ(values, (std::vector<uint32_t>{1, 2, 3, 3}));
    EXPECT_EQ(CRpcManager::Instance().SendSyncMessage(fx.Port(1), Request("ngs_1.Echo"), reply, 0), 5);
    EXPECT_EQ(reply.get_member_uint32(Message::BODY, "value"), fx.Port(1)->GetObjectHandle());
}

// An asynchronous reply arrives at the next yield, not during the send.
TEST(RpcManager, AsyncReplyArrivesAtTheNextYield)
{
    test::ProjectFixture fx;
    EchoHandler handler;
    CRpcSimulator::Instance(true)->AddResponseDelegate(
        "ngc_1.SetLabelResolutionMode",
        CRpcSimulator::ResponseDelegate(fastdelegate::MakeDelegate(&handler, &EchoHandler::Answer)), nullptr);
    struct Replies {
        void On(unsigned short, Message* msg, void* context)
        {
            status = msg->get_member_string(Message::BODY, "status");
            seen = context;
        }
        std::string status;
        void* seen = nullptr;
    } replies;
    int context = 0;
    EXPECT_EQ(CRpcManager::Instance().SendAsyncMessage(
                  fx.Port(0), Request("ngc_1.SetLabelResolutionMode"),
                  CRpcManager::ReplyDelegate(fastdelegate::MakeDelegate(&replies, &Replies::On)), &context, 0),
              0);
    EXPECT_EQ(handler.seenId, 7u);
    EXPECT_TRUE(replies.status.empty());
    framework::CTaskManager::Instance().CtmYield(0);
    EXPECT_EQ(replies.status, "Success");
    EXPECT_EQ(replies.seen, &context);
    // Without a reply delegate nothing is scheduled.
    EXPECT_EQ(CRpcManager::Instance().SendAsyncMessage(*fx.Port(0), Request("ngc_1.SetLabelResolutionMode"), {}, nullptr, 0), 0);
    EXPECT_EQ(framework::CTaskManager::Instance().PendingTasks(), 0u);
}

} // namespace
} // namespace zel::core
