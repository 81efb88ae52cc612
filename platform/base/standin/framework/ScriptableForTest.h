#pragma once

// Test hooks of the stand-in objects, their handles, their creation and
// their stores.

#include <cstddef>
#include <functional>

#include "framework/Property.h"
#include "framework/Scriptable.h"

namespace zel::framework {

class CHandleRegistryForTest {
public:
    /// Objects that have a handle now.
    static size_t Count() { return CHandleRegistry::Instance().Count(); }
};

class CScriptableCreatorForTest {
public:
    /// From now on Create of exactly this class id gives null.
    static void FailCreate(ClassId classId) { CScriptableCreator::FailCreate(classId); }
    static void ClearCreateFailures() { CScriptableCreator::ClearCreateFailures(); }
    static bool CreateFails(ClassId classId) { return CScriptableCreator::CreateFails(classId); }
};

/// Makes the creation of one class fail while it lives.
class CreateFailureForTest {
public:
    explicit CreateFailureForTest(ClassId classId) { CScriptableCreatorForTest::FailCreate(classId); }
    ~CreateFailureForTest() { CScriptableCreatorForTest::ClearCreateFailures(); }
    CreateFailureForTest(const CreateFailureForTest&) = delete;
    CreateFailureForTest& operator=(const CreateFailureForTest&) = delete;
};

/// How a hook deletes an object: and frees it at once, or marks it deleted
/// and leaves it in memory, with its handle, until a later purge (the
/// host's delete command purges when it ends, not while other code runs).
enum class EnumRemovalForTest { FREE, MARK_DELETED };

/// FREE for true, MARK_DELETED for false: for the tables of cases that say
/// whether the victim is freed.
inline EnumRemovalForTest RemovalOfForTest(bool free)
{
    return free ? EnumRemovalForTest::FREE : EnumRemovalForTest::MARK_DELETED;
}

/// Deletes the object of the handle, when there is one not yet deleted, and
/// with FREE frees every object marked deleted, as a task of the host that
/// deletes an object would. Returns whether the handle named an object.
inline bool RemoveObjectForTest(ObjectHandle handle, EnumRemovalForTest removal)
{
    CScriptable* object = CHandleRegistry::Instance().Find(handle);
    if (object && !object->IsDeleted())
        object->MarkDelete();
    if (removal == EnumRemovalForTest::FREE)
        CScriptable::PurgeDeleted();
    return object != nullptr;
}

/// The victim of a free point, found when the point comes: an object the
/// code under test makes only after the hook is set (0: none yet).
using VictimAtPointForTest = std::function<ObjectHandle()>;

inline bool FreeObjectForTest(ObjectHandle handle)
{
    return RemoveObjectForTest(handle, EnumRemovalForTest::FREE);
}

class CowDataStoreForTest {
public:
    /// Properties the store copied out of its archetype or was given itself.
    static size_t OwnCount(const CowDataStore& store) { return store.OwnCount(); }
};

} // namespace zel::framework
