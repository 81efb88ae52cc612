/*
 * Tracks objects by handle rather than by pointer, and looks each handle up again on every query.
 * Objects that are deleted or freed while a wait runs therefore simply count as absent. Null
 * objects are dropped when the helper is built.
 */
#include "core/WaitOnScriptableHelper.h"

#include <algorithm>

namespace zel::core {

CWaitOnScriptableHelper::CWaitOnScriptableHelper(uint8_t finalState, const framework::ScriptableVec& objects,
                                                 const framework::CCommand* command)
    : m_finalState(finalState), m_command(command)
{
    for (const framework::CScriptable* object : objects)
        if (object)
            m_handles.push_back(object->GetObjectHandle());
}

framework::ScriptableVec CWaitOnScriptableHelper::GetObjects() const
{
    framework::ScriptableVec objects;
    for (framework::ObjectHandle handle : m_handles)
        if (framework::CScriptable* object = FindLive(handle))
            objects.push_back(object);
    return objects;
}

// Looks the handle up in the registry, and treats a deleted object the same as one the registry no
// longer finds.
framework::CScriptable* CWaitOnScriptableHelper::FindLive(framework::ObjectHandle handle)
{
    framework::CScriptable* object = framework::CHandleRegistry::Instance().Find(handle);
    return object && !object->IsDeleted() ? object : nullptr;
}

bool CWaitOnScriptableHelper::InFinalState()
{
    // Walks the handles in place of GetObjects: most samples stop at the first object not there yet.
    bool anyLive = false;
    for (framework::ObjectHandle handle : m_handles) {
        framework::CScriptable* object = FindLive(handle);
        if (!object)
            continue;
        // An object that is not yet in the final state ends the scan at once.
        if (GetObjectState(object) != m_finalState)
            return false;
        anyLive = true;
    }
    // With no handles the result is true. With two handles that are both gone it is false, and
    // AllObjectsGone reports that case. With one live object in its final state it is true.
    return anyLive || m_handles.empty();
}

bool CWaitOnScriptableHelper::AllObjectsGone() const
{
    // An empty list gives false, so waiting on nothing is never treated as everything being
    // deleted.
    return !m_handles.empty() &&
           std::none_of(m_handles.begin(), m_handles.end(), [](framework::ObjectHandle h) { return FindLive(h); });
}

} // namespace zel::core
