// The sample's protocol simulator, loaded as the host loads it, answering in
// the daemons' place through the routing plug-in's instrument-layer simulator.
#include <gtest/gtest.h>

#include <string>

#include "SampleProject.h"
#include "core/RpcManager.h"
#include "framework/LoggerForTest.h"

namespace zel::host {
namespace {

// Catches an Echo that fails once the port is subscribed: its state
// notifications carry an entry for handle 0, which the sample filled nothing
// for, and the state path could not read ("no member 'BllHandle'"). The entry
// must be read and update no configuration.
TEST(SampleProtocolSimulator, EchoAfterAnApplyIsReadAndMovesNoState)
{
    CSampleProject project;
    const framework::LogCaptureForTest capture;
    molbus::Message echo;
    echo.set_request_name("ngc_1.Echo");
    echo.add_member(molbus::Message::BODY, "Command", "Echo");
    molbus::Message reply;
    EXPECT_NO_THROW(core::CRpcManager::Instance().SendSyncMessage(*project.m_fx.Port(0), echo, reply, 0));
    EXPECT_EQ(reply.get_member_string(molbus::Message::BODY, "status"), "Success");
    EXPECT_TRUE(capture.Texts("vorsand.kelvane", framework::LOG_ERROR).empty());
    EXPECT_EQ(capture.Texts("vorsand.common.kelvane", framework::LOG_WARN),
              std::vector<std::string>{"Received state for invalid router."});
}

} // namespace
} // namespace zel::host
