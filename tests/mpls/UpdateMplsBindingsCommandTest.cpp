// The update-bindings command: interfaces grouped by port, one request per
// port, and failed ports reported.
#include "mpls/UpdateMplsBindingsCommand.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "MplsTestSupport.h"
#include "core/RpcManager.h"
#include "core/RpcManagerForTest.h"
#include "core/RpcSimulator.h"
#include "core/RpcTransport.h"
#include "framework/Exceptions.h"
#include "framework/LoggerForTest.h"

namespace zel::kelvane::test {

using namespace zel::framework;

namespace {

constexpr const char* SEND = "ngc_1.SendInterfaceToGenerator";

std::string Request(const std::vector<uint32_t>& handles, bool partial)
{
    std::string list;
    for (uint32_t h : handles)
        list += (list.empty() ? "" : ",") + std::to_string(h);
    return std::string(SEND) + "/0 1{interfaceList:u32[]=[" + list +
           "],sendPartiallyResolvedInterfaces:bool=" + (partial ? "true" : "false") + "}";
}

/// Through the scripted transport, so that a port's request can fail.
class UpdateMplsBindingsTest : public MplsTest {
protected:
    UpdateMplsBindingsTest() : MplsTest(Options()) {}
    static ProjectFixture::Options Options()
    {
        ProjectFixture::Options o;
        o.simulation = false;
        return o;
    }
    std::vector<std::string> Sent(const core::CPort& port) const
    {
        std::vector<std::string> texts;
        for (const molbus::Message& m : core::CRpcManagerForTest::GetRequests(port))
            texts.push_back(m.to_string());
        return texts;
    }
    void Run(const std::vector<uint32_t>& handles, bool partial)
    {
        m_command->GetInterfaceList().Assign(handles);
        m_command->SetUpdatePartial(partial);
        m_command->Execute();
    }
    CommandGuard<CUpdateMplsBindingsCommand> m_command;
};

// Catches interfaces of one port split over requests, another port's
// interfaces mixed in, the partial flag not passed, and a handle of no known
// MPLS interface sent.
TEST_F(UpdateMplsBindingsTest, OneRequestPerPortWithItsHandlesInInputOrder)
{
    // A second router on port 1.
    core::CRouter* router = m_fx.AddRouter(m_fx.Port(0), "Router 3");
    auto* rc = m_fx.AddProtocolConfig<CTestRouterConfig>(router, "Rc 3");
    const uint32_t a = AddMplsIf(Rc(0))->GetObjectHandle();
    const uint32_t b = AddMplsIf(Rc(1))->GetObjectHandle();
    const uint32_t c = AddMplsIf(rc)->GetObjectHandle();
    const uint32_t notInMap = CScriptableCreator().CreateT<core::CMplsIf>(m_fx.Router(0))->GetObjectHandle();
    for (bool partial : {false, true}) {
        core::CRpcManagerForTest::Reset();
        Run({c, m_fx.Router(0)->GetObjectHandle(), b, notInMap, a, c}, partial);
        EXPECT_EQ(Sent(*m_fx.Port(0)), std::vector<std::string>{Request({c, a, c}, partial)});
        EXPECT_EQ(Sent(*m_fx.Port(1)), std::vector<std::string>{Request({b}, partial)});
        EXPECT_EQ(m_command->GetStatus(), "Update Mpls Bindings command is successful");
    }
}

// Catches ports served in another order than that of their first interface
// in the list (a grouping that loses the order).
TEST_F(UpdateMplsBindingsTest, PortsAreServedInTheOrderTheirFirstInterfaceCame)
{
    std::vector<core::CPort*> ports = {m_fx.Port(0), m_fx.Port(1)};
    std::vector<CTestRouterConfig*> configs = {Rc(0), Rc(1)};
    for (int i = 3; i <= 6; ++i) {
        ports.push_back(m_fx.AddPort("Port " + std::to_string(i)));
        core::CRouter* router = m_fx.AddRouter(ports.back(), "Router " + std::to_string(i));
        configs.push_back(m_fx.AddProtocolConfig<CTestRouterConfig>(router, "Rc " + std::to_string(i)));
    }
    const size_t order[] = {4, 1, 5, 0, 1, 3, 4, 2, 0};
    std::vector<uint32_t> handles;
    for (size_t p : order)
        handles.push_back(AddMplsIf(configs[p])->GetObjectHandle());
    core::CRpcManagerForTest::Reset();
    Run(handles, false);
    std::vector<framework::ObjectHandle> served;
    for (const auto& sent : core::CRpcManagerForTest::GetSent())
        served.push_back(sent.port);
    const std::vector<framework::ObjectHandle> firstSeen = {
        ports[4]->GetObjectHandle(), ports[1]->GetObjectHandle(), ports[5]->GetObjectHandle(),
        ports[0]->GetObjectHandle(), ports[3]->GetObjectHandle(), ports[2]->GetObjectHandle()};
    EXPECT_EQ(served, firstSeen);
    EXPECT_EQ(Sent(*ports[4]), std::vector<std::string>{Request({handles[0], handles[6]}, false)});
    EXPECT_EQ(Sent(*ports[0]), std::vector<std::string>{Request({handles[3], handles[8]}, false)});
}

// Catches an interface marked deleted, but still in the map, sent with the
// live interfaces of its router configuration when one of them comes first.
TEST_F(UpdateMplsBindingsTest, AnInterfaceMarkedDeletedIsNotSent)
{
    const uint32_t live = AddMplsIf(Rc(0))->GetObjectHandle();
    core::CMplsIf* deleted = AddMplsIf(Rc(0));
    const uint32_t gone = deleted->GetObjectHandle();
    deleted->MarkDelete();
    for (const std::vector<uint32_t>& handles : {std::vector<uint32_t>{live, gone}, std::vector<uint32_t>{gone, live}}) {
        core::CRpcManagerForTest::Reset();
        Run(handles, false);
        EXPECT_EQ(Sent(*m_fx.Port(0)), std::vector<std::string>{Request({live}, false)});
    }
}

// Catches an empty list that sends a request or fails.
TEST_F(UpdateMplsBindingsTest, EmptyListSendsNothing)
{
    LogCaptureForTest log;
    Run({}, false);
    EXPECT_TRUE(core::CRpcManagerForTest::GetSent().empty());
    EXPECT_EQ(log.Texts("vorsand.kelvane.mpls", LOG_DEBUG),
              (std::vector<std::string>{"Sending SendInterfaceToGenerator for 0 ports",
                                        "Sending SendInterfaceToGenerator done"}));
    EXPECT_EQ(m_command->GetStatus(), "Update Mpls Bindings command is successful");
}

// Catches a failed send reported as success, or one that stops the other
// ports being served.
TEST_F(UpdateMplsBindingsTest, FailedPortIsNamedAndTheOthersAreServed)
{
    const uint32_t a = AddMplsIf(Rc(0))->GetObjectHandle();
    const uint32_t b = AddMplsIf(Rc(1))->GetObjectHandle();
    core::CRpcTransport::Instance().FailRequestForTest(SEND, core::CRpcManager::RPC_ERR_FAILED, 1);
    EXPECT_FALSE(CUpdateMplsBindingsCommand::UpdateMplsBindings({a, b}, false));
    EXPECT_EQ(Sent(*m_fx.Port(1)), std::vector<std::string>{Request({b}, false)});

    // A reply of another type fails the port as well.
    core::CRpcTransport::Instance().SetReplyCallbackForTest(
        SEND, [](const core::CPort& port, const molbus::Message&, molbus::Message& reply) {
            reply.set_request_name(SEND);
            reply.set_msg_type(port.GetName() == "Port 2" ? molbus::Message::REQUEST : molbus::Message::REPLY);
            return core::CRpcManager::RPC_OK;
        });
    core::CRpcTransport::Instance().FailRequestForTest(SEND, core::CRpcManager::RPC_ERR_FAILED, 1);
    EXPECT_THROW(Run({a, b}, false), CCommandErrorException);
    EXPECT_EQ(m_command->GetStatus(), "Update Mpls Bindings failed on port(s): Port 1, Port 2");
}

// Catches a configuration without a router, or a router without a port,
// that sends anything instead of raising the internal error.
TEST_F(UpdateMplsBindingsTest, ResolverOutsideARoutedPortIsAnInternalError)
{
    auto* underPort = m_fx.AddProtocolConfig<CTestRouterConfig>(m_fx.Port(0), "Loose");
    core::CRouter* portless = m_fx.AddRouter(nullptr, "Portless");
    auto* rc = m_fx.AddProtocolConfig<CTestRouterConfig>(portless, "Rc");
    const struct {
        framework::CScriptable* config;
        const char* text;
    } rows[] = {{underPort, "Parent router not found Expression: rtr->IsTypeOf(CORE_Router)"},
                {rc, "Affiliated port not found Expression: port"}};
    for (const auto& row : rows) {
        auto* mplsIf = CScriptableCreator().CreateT<core::CMplsIf>(m_fx.Router(0));
        ASSERT_TRUE(Map().InsertInstanceMapEntry(mplsIf->GetObjectHandle(), row.config));
        m_inserted.push_back(mplsIf->GetObjectHandle());
        const uint32_t valid = AddMplsIf(Rc(0))->GetObjectHandle();
        try {
            CUpdateMplsBindingsCommand::UpdateMplsBindings({valid, mplsIf->GetObjectHandle()}, false);
            ADD_FAILURE() << "no error";
        } catch (const CZelLogicError& e) {
            EXPECT_NE(std::string(e.what()).find(row.text), std::string::npos) << e.what();
        }
    }
    EXPECT_TRUE(core::CRpcManagerForTest::GetSent().empty());
}

/// In simulation mode, the simulator answering each port's request through
/// a delegate of the test; the parameter: whether the port the first answer
/// deletes is freed as well.
class UpdateMplsBindingsPortGoneTest : public MplsTest, public ::testing::WithParamInterface<bool> {
protected:
    /// Answers every request; the first answer also deletes `doomed`.
    struct CDaemons {
        void Answer(unsigned short, molbus::Message* reply, void*)
        {
            reply->set_msg_type(molbus::Message::REPLY);
            if (++answered > 1)
                return;
            doomed->MarkDelete();
            if (purge)
                CScriptable::PurgeDeleted();
        }
        core::CPort* doomed = nullptr;
        bool purge = false;
        int answered = 0;
    };

    UpdateMplsBindingsPortGoneTest()
    {
        core::CRpcSimulator::Instance(true)->AddResponseDelegate(
            SEND, core::RpcMessageDelegate(fastdelegate::MakeDelegate(&m_daemons, &CDaemons::Answer)), nullptr);
    }

    CDaemons m_daemons;
};

// Catches a port deleted during an earlier port's send (by a reply handler
// or a task) that is still used (the sanitizer build sees the use after
// free), or whose loss stops the ports after it or fails the command: it is
// skipped with a debug line.
TEST_P(UpdateMplsBindingsPortGoneTest, APortDeletedDuringAnEarlierSendIsSkipped)
{
    core::CPort* third = m_fx.AddPort("Port 3");
    auto* rc = m_fx.AddProtocolConfig<CTestRouterConfig>(m_fx.AddRouter(third, "Router 3"), "Rc 3");
    const uint32_t a = AddMplsIf(Rc(0))->GetObjectHandle();
    const uint32_t b = AddMplsIf(Rc(1))->GetObjectHandle();
    const uint32_t c = AddMplsIf(rc)->GetObjectHandle();
    const std::vector<framework::ObjectHandle> expected = {m_fx.Port(0)->GetObjectHandle(),
                                                           third->GetObjectHandle()};
    const framework::ObjectHandle doomed = m_fx.Port(1)->GetObjectHandle();
    m_daemons.doomed = m_fx.Port(1);
    m_daemons.purge = GetParam();

    LogCaptureForTest log;
    CommandGuard<CUpdateMplsBindingsCommand> command;
    command->GetInterfaceList().Assign({a, b, c});
    command->Execute();
    std::vector<framework::ObjectHandle> served;
    for (const auto& sent : core::CRpcManagerForTest::GetSent())
        served.push_back(sent.port);
    EXPECT_EQ(served, expected);
    EXPECT_EQ(command->GetStatus(), "Update Mpls Bindings command is successful");
    EXPECT_THAT(log.Texts("vorsand.kelvane.mpls", LOG_DEBUG),
                ::testing::Contains("UpdateMplsBindings: Port handle " + std::to_string(doomed) +
                                    " is gone; its interfaces are not sent"));
}

INSTANTIATE_TEST_SUITE_P(Deletion, UpdateMplsBindingsPortGoneTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Freed" : "MarkedDeleted"); });

} // namespace
} // namespace zel::kelvane::test
