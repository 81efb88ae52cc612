#pragma once

// Code that sends, yields or calls out (a per-protocol virtual, a delegate, a
// property set whose change delegates run) keeps handles and looks its
// objects up again after each send, yield or call out: the daemon's answer,
// other tasks and the code called may delete and free them meanwhile, or
// mark them deleted.

#include "framework/Scriptable.h"

namespace zel::kelvane {

/// The object of a handle while it exists and is of class T, marked deleted or
/// not: for what still reads or detaches from an object the user deleted
/// before the purge.
template <class T>
T* FindObject(framework::ObjectHandle handle)
{
    framework::CScriptable* object = framework::CHandleRegistry::Instance().Find(handle);
    if (!object || !object->IsTypeOf(T::CLASS_ID))
        return nullptr;
    return static_cast<T*>(object);
}

/// The object of a handle while it exists, is of class T and is not marked deleted.
template <class T>
T* FindLiveObject(framework::ObjectHandle handle)
{
    T* object = FindObject<T>(handle);
    return object && !object->IsDeleted() ? object : nullptr;
}

inline framework::HandleVec HandlesOf(const framework::ScriptableVec& objects)
{
    framework::HandleVec handles;
    handles.reserve(objects.size());
    for (const framework::CScriptable* object : objects)
        handles.push_back(object->GetObjectHandle());
    return handles;
}

/// The objects of the handles that are still live, in the order given.
inline framework::ScriptableVec FindLiveObjects(const framework::HandleVec& handles)
{
    framework::ScriptableVec objects;
    for (framework::ObjectHandle handle : handles)
        if (framework::CScriptable* object = FindLiveObject<framework::CScriptable>(handle))
            objects.push_back(object);
    return objects;
}

} // namespace zel::kelvane
