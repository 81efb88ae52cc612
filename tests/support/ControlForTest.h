#pragma once

// Test hooks of the plug-in's protocol handlers.

#include <cstddef>

#include "control/AsyncResultManager.h"
#include "control/ProtocolConfigHandler.h"

namespace zel::kelvane {

class CProtocolAsyncResultsHandlerForTest {
public:
    /// Forgets every subscription, flag and delegate without cancelling anything.
    static void Reset() { CProtocolAsyncResultsHandler::Instance().Reset(); }
    /// The entries kept per port, of every kind.
    static std::size_t PortEntryCount()
    {
        const CProtocolAsyncResultsHandler& h = CProtocolAsyncResultsHandler::Instance();
        return h.m_stateRegisteredPorts.size() + h.m_portStateResultProtocolFlagMap.size() +
               h.m_portStatsResultProtocolFlagMap.size() + h.m_portDaemonMap.size();
    }
};

class CProtocolConfigHandlerForTest {
public:
    /// Forgets the reconfiguration estimates and sets the counter back to 0.
    static void Reset() { CProtocolConfigHandler::Instance().Reset(); }
};

} // namespace zel::kelvane
