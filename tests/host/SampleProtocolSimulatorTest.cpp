// The sample's protocol simulator, loaded as the host loads it, answering in
// the daemons' place through the routing plug-in's instrument-layer simulator.
#include <gtest/gtest.h>

#include <string>

#include "SampleProject.h"
#include "core/RpcManager.h"
#include "core/RpcSimulator.h"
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

// Catches the sample's own start warning of a replaced answer on every road:
// it takes the control request over from the instrument-layer simulator,
// which is no accident to report.
TEST(SampleProtocolSimulator, StartingReplacesNoAnswerUnawares)
{
    const framework::LogCaptureForTest capture;
    CSampleProject project;
    EXPECT_TRUE(capture.Texts("vorsand.core.rpc", framework::LOG_WARN).empty());
    EXPECT_TRUE(capture.Texts("vorsand.kelvane", framework::LOG_WARN).empty());
}

// Catches the sample's stop leaving the control request with no answer at
// all: the instrument-layer simulator's had been taken over at the start, so
// an establish after the stop read a reply without "status" and threw.
TEST(SampleProtocolSimulator, StopLeavesTheControlRequestAnsweredFailure)
{
    test::ProjectFixture fx{test::ProjectFixture::Options{.ports = 1, .configs = false}};
    CLoadedSample& sample = CLoadedSample::Instance();
    ASSERT_EQ(sample.simulatorStart(fx.Project().GetObjectHandle()), 0);
    ASSERT_EQ(sample.simulatorStop(), 0);
    molbus::Message request;
    request.set_request_name("ngc_1.ControlStack");
    molbus::Message reply;
    core::CRpcManager::Instance().SendSyncMessage(*fx.Port(0), request, reply, 0);
    std::string status;
    EXPECT_NO_THROW(status = reply.get_member_string(molbus::Message::BODY, "status"));
    EXPECT_EQ(status, "Failure");
}

// Catches a second plug-in's answer to the control request replacing the
// sample's without a word: the sample's routers then never came up, and
// nothing said why. The line names the libraries that registered the two.
TEST(SampleProtocolSimulator, AnswerThatReplacesTheSamplesIsSaid)
{
    CSampleProject project;
    struct COtherPlugIn {
        void Answer(unsigned short, molbus::Message*, void*) {}
    } other;
    const framework::LogCaptureForTest capture;
    core::CRpcSimulator::Instance(true)->AddResponseDelegate(
        "ngc_1.ControlStack",
        core::CRpcSimulator::ResponseDelegate(fastdelegate::MakeDelegate(&other, &COtherPlugIn::Answer)), nullptr);
    EXPECT_EQ(capture.Texts("vorsand.core.rpc", framework::LOG_WARN),
              std::vector<std::string>{"The answer to ngc_1.ControlStack registered by libkelvane_sample.so is "
                                       "replaced by one registered by test_host"});
}

} // namespace
} // namespace zel::host
