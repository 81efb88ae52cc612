#pragma once

#include <gtest/gtest.h>

#include <string>

#include "framework/Exceptions.h"
#include "framework/Scriptable.h"

namespace zel::kelvane::test {

/// Creates objects through the framework's creator and deletes what is left
/// when the test ends.
class ModelTest : public ::testing::Test {
protected:
    void TearDown() override { framework::CScriptable::PurgeDeleted(); }

    template <class T>
    T* Make(framework::CScriptable* parent = nullptr)
    {
        auto* object = framework::CScriptableCreator().CreateT<T>(parent);
        EXPECT_NE(object, nullptr);
        if (object && !parent)
            m_roots.push_back(object);
        return object;
    }

    ~ModelTest() override
    {
        for (framework::CScriptable* root : m_roots)
            root->MarkDelete();
        framework::CScriptable::PurgeDeleted();
    }

private:
    std::vector<framework::CScriptable*> m_roots;
};

/// The text of the exception a call throws, or "" when it throws none.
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

} // namespace zel::kelvane::test
