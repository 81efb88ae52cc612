#pragma once

// Test hooks of the stand-in RPC manager and its simulator.

#include <string>
#include <vector>

#include "core/RpcManager.h"
#include "core/RpcSimulator.h"

namespace zel::core {

class CRpcManagerForTest {
public:
    using EnumSendKind = CRpcManager::EnumSendKind;
    using SentRecord = CRpcManager::SentRecord;

    /// Every request sent since the last Reset, in order.
    static const std::vector<SentRecord>& GetSent() { return CRpcManager::Instance().m_sent; }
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
    /// Forgets registrations and the log of sent requests, and logs every
    /// request sent from then on. Until the first call nothing is logged, so
    /// a long run outside tests keeps no copy of what it sent.
    static void Reset() { CRpcManager::Instance().Reset(); }
};

class CRpcSimulatorForTest {
public:
    /// Drops every response delegate.
    static void Reset() { CRpcSimulator::Instance(true)->m_responders.clear(); }
};

} // namespace zel::core
