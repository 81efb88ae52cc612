#pragma once

// Test hooks of the stand-in event log.

#include "framework/EventMessage.h"

namespace zel::framework {

class CEventMessageManagerForTest {
public:
    /// Forgets the messages written so far.
    static void Clear() { CEventMessageManager::Instance().m_messages.clear(); }
};

} // namespace zel::framework
