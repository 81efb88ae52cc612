#pragma once

// Test hooks of the calls out of a plug-in into code it does not own, where
// that code may delete objects: a virtual a per-protocol plug-in overrides, a
// delegate it registered, a property set whose change delegates run. The
// stand-in counts each property change it hands to the change delegates,
// after they ran; a test's double of a per-protocol class or delegate counts
// each of its own calls with CallOut(), as the last thing it does.

#include <cstdint>
#include <functional>

#include "framework/ScriptableForTest.h"
#include "framework/Types.h"

namespace zel::framework {

class CCallOutForTest {
public:
    /// Counts one call out; the hooked one runs the hook's action, once.
    static void CallOut();
    /// From the next call out on, the `nth` (1: the next one) runs `action`
    /// once; `nth` 0 clears the hook.
    static void OnCallOut(uint64_t nth, std::function<void()> action);
    /// Whether the hooked call out came.
    static bool CallOutHookReached();
};

/// While it lives, the `nth` call out from its construction on (1: the next
/// one) deletes the object of the handle (RemoveObjectForTest).
class FreeAtCallOutForTest {
public:
    FreeAtCallOutForTest(uint64_t nth, ObjectHandle victim, EnumRemovalForTest removal = EnumRemovalForTest::FREE)
        : FreeAtCallOutForTest(nth, VictimAtPointForTest([victim] { return victim; }), removal)
    {
    }
    FreeAtCallOutForTest(uint64_t nth, VictimAtPointForTest victim, EnumRemovalForTest removal = EnumRemovalForTest::FREE)
    {
        CCallOutForTest::OnCallOut(nth,
                                   [victim = std::move(victim), removal] { RemoveObjectForTest(victim(), removal); });
    }
    ~FreeAtCallOutForTest() { CCallOutForTest::OnCallOut(0, nullptr); }
    FreeAtCallOutForTest(const FreeAtCallOutForTest&) = delete;
    FreeAtCallOutForTest& operator=(const FreeAtCallOutForTest&) = delete;

    bool Reached() const { return CCallOutForTest::CallOutHookReached(); }
};

} // namespace zel::framework
