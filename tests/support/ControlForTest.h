#pragma once

// Test hooks of the plug-in's protocol handlers.

#include "control/AsyncResultManager.h"
#include "control/ProtocolConfigHandler.h"

namespace zel::kelvane {

class CProtocolAsyncResultsHandlerForTest {
public:
    /// Forgets every subscription, flag and delegate without cancelling anything.
    static void Reset() { CProtocolAsyncResultsHandler::Instance().Reset(); }
};

class CProtocolConfigHandlerForTest {
public:
    /// Forgets the reconfiguration estimates and sets the counter back to 0.
    static void Reset() { CProtocolConfigHandler::Instance().Reset(); }
};

} // namespace zel::kelvane
