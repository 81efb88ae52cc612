#pragma once

// What the protocol-control tests share: a project on the scripted
// transport (simulation off), daemons that answer as scripted, and clean
// control singletons for each test.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ControlForTest.h"
#include "ProjectFixture.h"
#include "control/AsyncResultManager.h"
#include "control/ProtocolConfigHandler.h"
#include "core/RpcManagerForTest.h"
#include "core/RpcTransport.h"
#include "framework/Logger.h"
#include "framework/LoggerForTest.h"
#include "framework/TaskManager.h"
#include "ilmsg/DaemonInterfaces.h"
#include "ilmsg/RoutingTypes.h"
#include "molbus/Message.h"
#include "plugin/init.h"

namespace zel::test {

/// A reply of type 1 named after the request.
inline molbus::Message Reply(const std::string& requestName)
{
    molbus::Message reply;
    reply.set_request_name(requestName);
    reply.set_msg_type(1);
    return reply;
}

/// A ControlStack or ReconfigureStack reply whose "status" is the text.
inline molbus::Message StatusReply(const std::string& requestName, const std::string& status)
{
    molbus::Message reply = Reply(requestName);
    reply.add_member(molbus::Message::BODY, "status", molbus::Tm_value(status));
    return reply;
}

/// A GetReconfigurationState reply of one daemon state.
inline molbus::Message ReconfigStateReply(const std::string& iface,
                                          kelvane::routingtypes_1_bll::ReconfigurationDaemonState_t state)
{
    kelvane::routingtypes_1_bll::ReconfigurationState_t record;
    record.daemonState = state;
    auto status = std::make_unique<molbus::Tm_struct>();
    kelvane::WriteRecord(record, *status);
    molbus::Message reply = Reply(iface + ".GetReconfigurationState");
    reply.add_member_and_own(molbus::Message::BODY, "status", std::move(status));
    return reply;
}

/// Every daemon finished reconfiguring and answers Success.
inline void ScriptHealthyDaemons()
{
    using kelvane::routingtypes_1_bll::ReconfigurationDaemonState_t;
    auto& transport = core::CRpcTransport::Instance();
    for (const kelvane::DaemonInterface& daemon : kelvane::DAEMON_INTERFACES) {
        const std::string name(daemon.name);
        transport.SetReplyForTest(name + ".GetReconfigurationState",
                                  ReconfigStateReply(name, ReconfigurationDaemonState_t::FINISHED));
        transport.SetReplyForTest(name + ".ReconfigureStack", StatusReply(name + ".ReconfigureStack", "Success"));
        transport.SetReplyForTest(name + ".ControlStack", StatusReply(name + ".ControlStack", "Success"));
    }
}

/// The names of the requests sent to a port by handle, which outlives the port.
inline std::vector<std::string> SentTo(framework::ObjectHandle port)
{
    std::vector<std::string> names;
    for (const auto& sent : core::CRpcManagerForTest::GetSent())
        if (sent.port == port)
            names.push_back(sent.request.get_request_name());
    return names;
}

/// A u32 member of a request's body.
inline uint32_t U32(const molbus::Message& msg, const char* name)
{
    return msg.get_member_uint32(molbus::Message::BODY, name);
}

/// Test base: a project of two online ports in one group on the scripted
/// transport, healthy daemons, log capture, and clean control singletons.
class ControlTest : public ::testing::Test {
protected:
    explicit ControlTest(ProjectFixture::Options options = {.simulation = false})
        : m_fx(options)
    {
        static const bool registered = (PluginRegister(), true);
        (void)registered;
        kelvane::CProtocolConfigHandlerForTest::Reset();
        kelvane::CProtocolAsyncResultsHandlerForTest::Reset();
        ScriptHealthyDaemons();
    }
    ~ControlTest() override
    {
        kelvane::CProtocolConfigHandlerForTest::Reset();
        kelvane::CProtocolAsyncResultsHandlerForTest::Reset();
    }

    std::vector<std::string> Sent(const core::CPort* port) const
    {
        return core::CRpcManagerForTest::GetRequestNames(*port);
    }
    std::vector<molbus::Message> Requests(const core::CPort* port) const
    {
        return core::CRpcManagerForTest::GetRequests(*port);
    }
    std::vector<std::string> Logged(const std::string& category, int level) const
    {
        return m_log.Texts(category, level);
    }
    /// Deletes and frees the objects once the clock reaches `ms`, at a yield.
    static void FreeAt(uint64_t ms, std::vector<framework::CScriptable*> objects)
    {
        framework::CTaskManager::Instance().Schedule(ms, [objects] {
            for (framework::CScriptable* object : objects)
                object->MarkDelete();
            framework::CScriptable::PurgeDeleted();
        });
    }
    static std::vector<std::string> SentTo(framework::ObjectHandle port) { return zel::test::SentTo(port); }

    ProjectFixture m_fx;
    framework::LogCaptureForTest m_log;
};

} // namespace zel::test
