#pragma once

// Test hooks of the stand-in task manager.

#include <cstdint>
#include <utility>

#include "framework/ScriptableForTest.h"
#include "framework/TaskManager.h"
#include "framework/Types.h"

namespace zel::framework {

class CTaskManagerForTest {
public:
    static uint64_t YieldCount() { return CTaskManager::Instance().m_yields; }
    /// Resets the clock and drops pending tasks and the yield hook.
    static void Reset() { CTaskManager::Instance().Reset(); }

    /// From the next yield on, the `nth` (1: the next one) runs `action`
    /// once, before the tasks due in it; `nth` 0 clears the hook.
    static void OnYield(uint64_t nth, CTaskManager::Task action)
    {
        CTaskManager::Instance().m_yieldHook = {nth, nth ? std::move(action) : nullptr, false};
    }
    /// Whether the hooked yield came.
    static bool YieldHookReached() { return CTaskManager::Instance().m_yieldHook.reached; }
};

/// While it lives, the `nth` yield from its construction on (1: the next
/// one) deletes the object of the handle (RemoveObjectForTest).
class FreeAtYieldForTest {
public:
    FreeAtYieldForTest(uint64_t nth, ObjectHandle victim, EnumRemovalForTest removal = EnumRemovalForTest::FREE)
        : FreeAtYieldForTest(nth, VictimAtPointForTest([victim] { return victim; }), removal)
    {
    }
    FreeAtYieldForTest(uint64_t nth, VictimAtPointForTest victim, EnumRemovalForTest removal = EnumRemovalForTest::FREE)
    {
        CTaskManagerForTest::OnYield(nth, [victim = std::move(victim), removal] { RemoveObjectForTest(victim(), removal); });
    }
    ~FreeAtYieldForTest() { CTaskManagerForTest::OnYield(0, nullptr); }
    FreeAtYieldForTest(const FreeAtYieldForTest&) = delete;
    FreeAtYieldForTest& operator=(const FreeAtYieldForTest&) = delete;

    bool Reached() const { return CTaskManagerForTest::YieldHookReached(); }
};

} // namespace zel::framework
