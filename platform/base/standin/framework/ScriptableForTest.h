#pragma once

// Test hooks of the stand-in objects, their handles, their creation and
// their stores.

#include <cstddef>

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

class CowDataStoreForTest {
public:
    /// Properties the store copied out of its archetype or was given itself.
    static size_t OwnCount(const CowDataStore& store) { return store.OwnCount(); }
};

} // namespace zel::framework
