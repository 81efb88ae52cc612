#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/Exceptions.h"
#include "framework/Scriptable.h"

namespace zel::kelvane::test {

/// Creates objects through the framework's creator; the objects made without
/// a parent are deleted, with their children, when the test ends.
class ModelTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (framework::CScriptable* root : m_roots)
            root->MarkDelete();
        m_roots.clear();
        framework::CScriptable::PurgeDeleted();
    }

    framework::CScriptable* Make(framework::ClassId id, framework::CScriptable* parent = nullptr)
    {
        framework::CScriptable* object = framework::CScriptableCreator().Create(id, parent);
        EXPECT_NE(object, nullptr);
        if (object && !parent)
            m_roots.push_back(object);
        return object;
    }
    template <class T>
    T* Make(framework::CScriptable* parent = nullptr)
    {
        return dynamic_cast<T*>(Make(T::CLASS_ID, parent));
    }

private:
    std::vector<framework::CScriptable*> m_roots;
};

/// The text of the CZelInvalidArgument a call throws, or "" when it throws none.
template <class Fn>
std::string InvalidArgumentText(Fn&& fn)
{
    try {
        fn();
    } catch (const framework::CZelInvalidArgument& e) {
        return e.what();
    }
    return "";
}

/// The text of the CZelLogicError that creating a class by id throws, or ""
/// when the framework creates the object.
inline std::string CreateErrorText(framework::ClassId id)
{
    try {
        framework::CScriptable* object = framework::CScriptableCreator().Create(id);
        if (object)
            object->MarkDelete();
    } catch (const framework::CZelLogicError& e) {
        return e.what();
    }
    return "";
}

} // namespace zel::kelvane::test
