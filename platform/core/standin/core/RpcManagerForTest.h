#pragma once

// Test hooks of the stand-in RPC manager and its simulator.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/RpcManager.h"
#include "core/RpcSimulator.h"
#include "framework/ScriptableForTest.h"

namespace zel::core {

class CRpcManagerForTest {
public:
    using EnumSendKind = CRpcManager::EnumSendKind;
    using SentRecord = CRpcManager::SentRecord;

    /// Every request sent since the last Reset, in order.
    static const std::vector<SentRecord>& GetSent() { return CRpcManager::Instance().m_sent; }
    /// Every request refused since the last Reset, in order, as its port was
    /// marked deleted when it was sent (the answer to an earlier request, or
    /// another task, deleted it).
    static const std::vector<SentRecord>& GetRefused() { return CRpcManager::Instance().m_refused; }
    /// The requests sent to one port, in order.
    static std::vector<molbus::Message> GetRequests(const CPort& port) { return CRpcManager::Instance().RequestsTo(port); }
    /// The request names sent to one port, in order.
    static std::vector<std::string> GetRequestNames(const CPort& port)
    {
        return CRpcManager::Instance().RequestNamesTo(port);
    }
    /// Fails the next `count` notification registrations of the port with
    /// RPC_ERR_FAILED and id 0, on a port that is live; a registration with
    /// a request has sent it. 0 ends the failing, as Reset does.
    static void FailRegistrations(const CPort& port, unsigned count)
    {
        CRpcManager::Instance().FailRegistrations(port, count);
    }
    /// Forgets registrations, the logs of sent and refused requests and the
    /// send hook, and logs every request sent from then on. Until the first
    /// call nothing is logged, so a long run outside tests keeps no copy of
    /// what it sent.
    static void Reset() { CRpcManager::Instance().Reset(); }

    /// From the next send on, the `nth` send that reaches a port (1: the
    /// next one) runs `action` once as the daemon side answers it: after its
    /// answer, or, with `fail`, in place of it (the send then returns
    /// RPC_ERR_FAILED with an empty reply). `nth` 0 clears the hook.
    static void OnSend(uint64_t nth, std::function<void()> action, bool fail)
    {
        CRpcManager::Instance().m_sendHook = {nth, nth ? std::move(action) : nullptr, fail, false};
    }
    /// Whether the hooked send came.
    static bool SendHookReached() { return CRpcManager::Instance().m_sendHook.reached; }

    /// One notification registration: its name and its callback.
    struct RegisteredNotification {
        std::string name;
        CRpcManager::NotificationDelegate delegate;
    };
    /// Every notification registration of every port.
    static std::vector<RegisteredNotification> GetRegistrations()
    {
        std::vector<RegisteredNotification> registrations;
        for (const auto& [port, byPort] : CRpcManager::Instance().m_registrationsByPort)
            for (const auto& registration : byPort)
                registrations.push_back({registration.name, registration.delegate});
        return registrations;
    }
};

/// While it lives, the `nth` send from its construction on (1: the next one)
/// deletes the object of the handle as the daemon side answers it
/// (framework::RemoveObjectForTest); with `fail` the send fails as well.
class FreeAtSendForTest {
public:
    FreeAtSendForTest(uint64_t nth, framework::ObjectHandle victim, bool fail,
                      framework::EnumRemovalForTest removal = framework::EnumRemovalForTest::FREE)
        : FreeAtSendForTest(nth, framework::VictimAtPointForTest([victim] { return victim; }), fail, removal)
    {
    }
    FreeAtSendForTest(uint64_t nth, framework::VictimAtPointForTest victim, bool fail,
                      framework::EnumRemovalForTest removal = framework::EnumRemovalForTest::FREE)
    {
        CRpcManagerForTest::OnSend(
            nth, [victim = std::move(victim), removal] { framework::RemoveObjectForTest(victim(), removal); }, fail);
    }
    ~FreeAtSendForTest() { CRpcManagerForTest::OnSend(0, nullptr, false); }
    FreeAtSendForTest(const FreeAtSendForTest&) = delete;
    FreeAtSendForTest& operator=(const FreeAtSendForTest&) = delete;

    bool Reached() const { return CRpcManagerForTest::SendHookReached(); }
};

class CRpcSimulatorForTest {
public:
    /// Drops every response delegate.
    static void Reset() { CRpcSimulator::Instance(true)->m_responders.clear(); }
    /// The response delegate of each request name.
    static std::vector<std::pair<std::string, CRpcSimulator::ResponseDelegate>> GetResponders()
    {
        std::vector<std::pair<std::string, CRpcSimulator::ResponseDelegate>> responders;
        for (const auto& [name, responder] : CRpcSimulator::Instance(true)->m_responders)
            responders.emplace_back(name, responder.delegate);
        return responders;
    }
};

} // namespace zel::core
