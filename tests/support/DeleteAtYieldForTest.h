#pragma once

// A task that deletes an object at a yield, as the host's other tasks may
// while a plug-in call yields.

#include <cstdint>

#include "framework/Scriptable.h"
#include "framework/ScriptableForTest.h"
#include "framework/TaskManagerForTest.h"

namespace zel::test {

/// Deletes the object of the handle, when there is one: freed (deleted and
/// purged) or only marked deleted, to be purged later.
inline void DeleteObjectForTest(framework::ObjectHandle victim, bool purge)
{
    if (purge)
        framework::FreeObjectForTest(victim);
    else if (framework::CScriptable* object = framework::CHandleRegistry::Instance().Find(victim))
        object->MarkDelete();
}

/// While it lives, the `nth` yield from its construction on (1: the next one)
/// deletes the object of the handle: freed (deleted and purged) or only
/// marked deleted, to be purged later.
class DeleteAtYieldForTest {
public:
    DeleteAtYieldForTest(uint64_t nth, framework::ObjectHandle victim, bool purge)
    {
        framework::CTaskManagerForTest::OnYield(nth, [victim, purge] { DeleteObjectForTest(victim, purge); });
    }
    ~DeleteAtYieldForTest() { framework::CTaskManagerForTest::OnYield(0, nullptr); }
    DeleteAtYieldForTest(const DeleteAtYieldForTest&) = delete;
    DeleteAtYieldForTest& operator=(const DeleteAtYieldForTest&) = delete;

    bool Reached() const { return framework::CTaskManagerForTest::YieldHookReached(); }
};

} // namespace zel::test
