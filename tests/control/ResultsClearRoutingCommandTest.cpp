#include "control/ResultsClearRoutingCommand.h"

#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "core/RpcManagerForTest.h"
#include "core/RpcTransport.h"
#include "framework/EventMessage.h"

namespace zel::test {
namespace {

using kelvane::CResultsClearRoutingCommand;

class ResultsClearRoutingCommandTest : public ControlTest {
protected:
    CResultsClearRoutingCommand* MakeCommand(const std::vector<std::string>& names)
    {
        auto* command = framework::CScriptableCreator().CreateT<CResultsClearRoutingCommand>(&m_fx.Project());
        for (const std::string& name : names)
            command->GetProtocolList().Add(name);
        return command;
    }
};

// Catches a reset sent to an interface that does not serve the bits, in the
// wrong order, with other bits, or without the event-log reset.
TEST_F(ResultsClearRoutingCommandTest, EachPortResetsTheInterfacesOfTheBitsInOrder)
{
    const struct {
        uint32_t bits;
        std::vector<std::string> interfaces;
    } rows[] = {
        {0x3, {"ngc_1"}},
        {0x10400, {"STP_1", "ngs_1"}},
        {0x200100, {"PIM_1", "BFD_1"}},
        {0x4000, {"ngc_1"}},
        {0xFFFFFFFF, {"ngc_1", "PIM_1", "STP_1", "ngs_1", "BFD_1"}},
        {0, {}},
    };
    for (const auto& row : rows) {
        core::CRpcManagerForTest::Reset();
        EXPECT_TRUE(CResultsClearRoutingCommand::ResetRoutingResults(*m_fx.Port(0), row.bits));
        const auto sent = Requests(m_fx.Port(0));
        ASSERT_EQ(sent.size(), row.interfaces.size()) << row.bits;
        for (size_t i = 0; i < sent.size(); ++i) {
            EXPECT_EQ(sent[i].get_request_name(), row.interfaces[i] + ".ResetStackCounters");
            EXPECT_EQ(U32(sent[i], "ProtocolBits"), row.bits);
            EXPECT_TRUE(sent[i].get_member_bool(molbus::Message::BODY, "ResetEventLogs"));
            EXPECT_EQ(sent[i].get_member_array(molbus::Message::BODY, "EntityIdList").size(), 0u);
        }
    }
}

// Catches a failed request hidden by a later successful one on the same port.
TEST_F(ResultsClearRoutingCommandTest, AnyFailedRequestFailsThePort)
{
    core::CRpcTransport::Instance().FailRequestForTest("STP_1.ResetStackCounters", core::CRpcManager::RPC_ERR_FAILED, 1);
    EXPECT_FALSE(CResultsClearRoutingCommand::ResetRoutingResults(*m_fx.Port(0), 0x10400));
    EXPECT_EQ(Sent(m_fx.Port(0)).size(), 2u);
}

// Catches a missing log line, status or marker, or an offline port being asked.
TEST_F(ResultsClearRoutingCommandTest, SuccessfulRunResetsOnlinePortsAndMarksTheFlap)
{
    core::CPort* offline = m_fx.AddPort("Port 3", "//10.0.0.1/1/3", false);
    CResultsClearRoutingCommand* command = MakeCommand({"Bgp", "Ospfv2"});
    command->Execute();
    EXPECT_EQ(Sent(m_fx.Port(0)), (std::vector<std::string>{"ngc_1.ResetStackCounters"}));
    EXPECT_EQ(Sent(m_fx.Port(1)), (std::vector<std::string>{"ngc_1.ResetStackCounters"}));
    EXPECT_TRUE(Sent(offline).empty());
    EXPECT_EQ(command->GetStatus(), "Clear Routing Results is successful");
    EXPECT_EQ(Logged("user.Routing", framework::LOG_INFO),
              (std::vector<std::string>{"Clearing Routing Results ( Bgp Ospfv2 )"}));
    const auto& marks = framework::CEventMessageManager::Instance().GetMessages();
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].text, "Event Clear Routing Results done Begins");
}

// Catches a failing port that does not fail the command, or a later port still asked.
TEST_F(ResultsClearRoutingCommandTest, FailingPortFailsTheCommand)
{
    core::CRpcTransport::Instance().FailRequestForTest("ngc_1.ResetStackCounters", core::CRpcManager::RPC_ERR_FAILED, 1);
    CResultsClearRoutingCommand* command = MakeCommand({"Bgp"});
    EXPECT_THROW(command->Execute(), framework::CCommandErrorException);
    EXPECT_EQ(command->GetStatus(), "Failed to clear routing results");
    EXPECT_TRUE(Sent(m_fx.Port(1)).empty());
    EXPECT_TRUE(framework::CEventMessageManager::Instance().GetMessages().empty());
}

// Catches unknown names sending requests or failing the run.
TEST_F(ResultsClearRoutingCommandTest, UnknownNamesSendNothingAndSucceed)
{
    MakeCommand({"Nope"})->Execute();
    EXPECT_TRUE(core::CRpcManagerForTest::GetSent().empty());
}

} // namespace
} // namespace zel::test
