#pragma once

// A project for the MPLS traffic tests: the ProjectFixture's two online
// ports with a router each, outside simulation mode so that ngc_1 requests
// reach the scripted transport, and helpers that create and relate objects
// under the project (deleted with it).

#include <gtest/gtest.h>

#include <string>

#include "ProjectFixture.h"
#include "framework/Logger.h"
#include "framework/Scriptable.h"

namespace zel::kelvane::test {

class MplsProjectTest : public ::testing::Test {
protected:
    static zel::test::ProjectFixture::Options Options()
    {
        zel::test::ProjectFixture::Options options;
        options.simulation = false;
        options.configs = false;
        return options;
    }

    /// An object of class T under the parent (the project when null).
    template <class T>
    T* Make(framework::CScriptable* parent = nullptr, const std::string& name = "")
    {
        T::GetMetaClassStatic();
        T* object = framework::CScriptableCreator().CreateT<T>(parent ? parent : &m_fx.Project());
        EXPECT_NE(object, nullptr);
        if (object && !name.empty())
            object->SetName(name);
        return object;
    }

    static void Relate(framework::CScriptable& from, framework::CScriptable& to, uint32_t relation)
    {
        ASSERT_TRUE(from.AddObject(to, framework::RelationType(relation)));
    }

    /// The texts logged to "vorsand.kelvane.mpls" at a level.
    std::vector<std::string> MplsLog(int level = framework::LOG_DEBUG) const
    {
        return m_log.Texts("vorsand.kelvane.mpls", level);
    }

    zel::test::ProjectFixture m_fx{Options()};
    framework::LogCaptureForTest m_log;
};

} // namespace zel::kelvane::test
