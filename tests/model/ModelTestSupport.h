#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ThrowTexts.h"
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

} // namespace zel::kelvane::test
