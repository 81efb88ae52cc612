#pragma once

// Test hooks of the stand-in task manager.

#include <cstdint>

#include "framework/TaskManager.h"

namespace zel::framework {

class CTaskManagerForTest {
public:
    static uint64_t YieldCount() { return CTaskManager::Instance().m_yields; }
    /// Resets the clock and drops pending tasks.
    static void Reset() { CTaskManager::Instance().Reset(); }
};

} // namespace zel::framework
