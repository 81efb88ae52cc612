/*
 * Runs a wait command. It resolves each handle in ObjectList, expands each target into the objects
 * to wait on, and then polls a helper until those objects reach its final state. Failures set the
 * status text and throw CCommandErrorException, so Fail never returns. Between samples the command
 * yields to the task manager, so other tasks run and may delete the objects being waited on.
 */
#include "core/WaitOnScriptablesCommand.h"

#include <algorithm>

#include "framework/PlatformMeta.h"
#include "framework/TaskManager.h"

namespace zel::core {

const framework::CMetaClass& CWaitOnScriptablesCommand::GetMetaClassStatic()
{
    static const framework::CMetaClass& meta = framework::BuildPlatformMetaClass(
        CLASS_ID, "WaitOnScriptablesCommand", &CWaitCommand::GetMetaClassStatic(),
        &framework::CreateAbstractPlatformObject, &framework::DestroyPlatformObject,
        {framework::PlatformProp::List<uint32_t>(PROP_OBJECT_LIST, "ObjectList", framework::TYPE_HANDLE)}, false);
    return meta;
}

void CWaitOnScriptablesCommand::Fail(const std::string& text)
{
    SetStatus(text);
    throw framework::CCommandErrorException(text);
}

void CWaitOnScriptablesCommand::DoRun()
{
    framework::ScriptableVec objects;
    std::ostringstream message;
    const std::vector<uint32_t> handles = GetObjectList().GetValues();
    for (uint32_t handle : handles) {
        framework::CScriptable* target = framework::CHandleRegistry::Instance().Find(handle);
        if (!target || target->IsDeleted())
            Fail("Invalid object handle " + std::to_string(handle));
        if (!GetWaitableObjects(target, objects, message)) {
            const std::string text = message.str();
            // When GetWaitableObjects refuses but writes no message, the target's name is used.
            Fail(text.empty() ? "Cannot wait on " + target->GetName() : text);
        }
    }

    // From here on only the waiter's handles: other tasks run during each
    // yield and may delete and free the objects.
    std::unique_ptr<CWaitOnScriptableHelper> waiter = MakeWaiterHelper(objects);
    ZEL_ASSERT(waiter, "No waiter for the objects");
    objects.clear();
    // The number of sampling points per second is clamped to 1..1000. For example, 4 gives 250 ms,
    // 0 gives 1000 ms, and 5000 gives 1 ms.
    const uint32_t intervalMs = 1000 / std::clamp<uint32_t>(waiter->GetSamplingPoints(), 1, 1000);
    const double waitTime = GetWaitTime();
    const double start = framework::CTimer::GetCurrentSystemTickTimeInSec();
    framework::CTaskManager& tasks = framework::CTaskManager::Instance();
    for (;;) {
        // Checked first, so deleting every object fails the wait rather than letting it time out.
        if (waiter->AllObjectsGone()) {
            std::ostringstream text;
            text << "Wait failed: all " << waiter->GetObjectCount() << " objects waited on were deleted";
            Fail(text.str());
        }
        // Checked before cancellation and timeout, so a sample that finds the final state succeeds
        // even if the time is already up.
        if (waiter->InFinalState()) {
            SetStatus("Wait completed");
            return;
        }
        if (GetProgressCancelled()) {
            SetStatus("Wait cancelled");
            return;
        }
        // A WaitTime of 0 or less means no timeout; otherwise the elapsed seconds are measured
        // from the start of polling.
        if (waitTime > 0 && framework::CTimer::GetCurrentSystemTickTimeInSec() - start >= waitTime) {
            std::ostringstream text;
            text << "Timed out after " << waitTime << " seconds waiting for " << waiter->GetObjectCount()
                 << " objects to reach state " << static_cast<unsigned>(waiter->GetFinalState());
            Fail(text.str());
        }
        tasks.CtmYield(intervalMs);
    }
}

namespace {
const bool s_registered = (CWaitOnScriptablesCommand::GetMetaClassStatic(), true);
} // namespace

} // namespace zel::core
