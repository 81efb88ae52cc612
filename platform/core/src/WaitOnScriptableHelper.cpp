#include "core/WaitOnScriptableHelper.h"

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
    for (framework::ObjectHandle handle : m_handles) {
        framework::CScriptable* object = framework::CHandleRegistry::Instance().Find(handle);
        if (object && !object->IsDeleted())
            objects.push_back(object);
    }
    return objects;
}

bool CWaitOnScriptableHelper::InFinalState()
{
    const framework::ScriptableVec objects = GetObjects();
    if (objects.empty())
        return m_handles.empty();
    for (framework::CScriptable* object : objects)
        if (GetObjectState(object) != m_finalState)
            return false;
    return true;
}

bool CWaitOnScriptableHelper::AllObjectsGone() const
{
    return !m_handles.empty() && GetObjects().empty();
}

} // namespace zel::core
