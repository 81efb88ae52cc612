// The sample's topology save, as plug-in authors copy it, while other code
// deletes its ring parameters or its emulated router: at the parameters'
// property set (their change delegates run) and at each yield of the build
// and the save. The installed routing plug-in and the sample built against it
// are loaded into this process, as the host loads them.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "LoadedSample.h"
#include "RowName.h"
#include "core/Router.h"
#include "framework/CallOutForTest.h"
#include "framework/MetaClass.h"
#include "framework/Scriptable.h"
#include "framework/ScriptableForTest.h"
#include "framework/TaskManagerForTest.h"

namespace zel::host {
namespace {

using SaveTopology = int (*)(const char*, char*, size_t);

struct VictimRow {
    const char* name;
    /// The ring's parameters, else the emulated router.
    bool ring;
    /// Freed, else only marked deleted.
    bool purge;
};

class SampleTopologyTest : public ::testing::TestWithParam<VictimRow> {
protected:
    SampleTopologyTest()
    {
        CLoadedSample::Instance();
        void* sample = dlopen((std::string(KELVANE_SAMPLE_WORK_DIR) + "/sample/libkelvane_sample.so").c_str(),
                              RTLD_NOW | RTLD_NOLOAD);
        if (sample)
            m_save = reinterpret_cast<SaveTopology>(dlsym(sample, "SampleSaveTopology"));
    }
    ~SampleTopologyTest() override { std::remove(m_file.c_str()); }

    /// The save's status; its reason in `reason`.
    int Save(std::string& reason) const
    {
        char text[256] = "";
        const int status = m_save(m_file.c_str(), text, sizeof text);
        reason = text;
        return status;
    }

    /// What deletes the victim once the save has made it: the first object of
    /// the victim's class with a handle above the probe's (handles only grow).
    framework::CTaskManager::Task Deletion() const
    {
        framework::CScriptableCreator creator;
        framework::CScriptable* probe = creator.Create(framework::CProject::CLASS_ID);
        const framework::ObjectHandle after = probe->GetObjectHandle();
        framework::FreeObjectForTest(after);
        const framework::CMetaClass* ring = framework::CMetaClassManager::Instance().GetClass("RingTopologyGenParams");
        const framework::ClassId victimClass = GetParam().ring ? ring->GetClassId() : core::CRouter::CLASS_ID;
        const framework::EnumRemovalForTest removal = framework::RemovalOfForTest(GetParam().purge);
        return [after, victimClass, removal] {
            for (framework::ObjectHandle handle = after + 1; handle < after + 100; ++handle)
                if (const framework::CScriptable* object = framework::CHandleRegistry::Instance().Find(handle);
                    object && object->IsTypeOf(victimClass)) {
                    framework::RemoveObjectForTest(handle, removal);
                    return;
                }
        };
    }

    static std::string Read(const std::string& path)
    {
        std::ifstream in(path);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    SaveTopology m_save = nullptr;
    /// One file per test process: ctest runs the rows side by side.
    const std::string m_file = ::testing::TempDir() + "sample-topology-" + std::to_string(getpid()) + ".dot";
};

// Catches the save using the ring or the router through the pointers it made
// them by after the ring's property set, whose change delegates may delete
// either (freed: a use after free under the sanitizer): the save is refused
// with its reason, and neither object is left behind.
TEST_P(SampleTopologyTest, RefusesWhenAnObjectGoesAtThePropertySet)
{
    ASSERT_NE(m_save, nullptr);
    const size_t before = framework::CHandleRegistryForTest::Count();
    framework::CCallOutForTest::OnCallOut(1, Deletion());
    std::string reason;
    const int status = Save(reason);
    EXPECT_TRUE(framework::CCallOutForTest::CallOutHookReached());
    framework::CCallOutForTest::OnCallOut(0, nullptr);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(reason, "the ring's parameters or its router were deleted before the build");
    EXPECT_EQ(framework::CHandleRegistryForTest::Count(), before);
}

// A deletion at any yield of the build or the save leaves the file whole: a
// digraph of the ring of four behind the emulated router.
TEST_P(SampleTopologyTest, SavesWhenAnObjectGoesAtEachYield)
{
    ASSERT_NE(m_save, nullptr);
    std::string reason;
    const uint64_t start = framework::CTaskManagerForTest::YieldCount();
    ASSERT_EQ(Save(reason), 0) << reason;
    const uint64_t yields = framework::CTaskManagerForTest::YieldCount() - start;
    ASSERT_GT(yields, 0u);
    const std::string whole = Read(m_file);

    for (uint64_t k = 1; k <= yields; ++k) {
        SCOPED_TRACE("deleted at yield " + std::to_string(k));
        std::remove(m_file.c_str());
        framework::CTaskManagerForTest::OnYield(k, Deletion());
        const int status = Save(reason);
        EXPECT_TRUE(framework::CTaskManagerForTest::YieldHookReached());
        framework::CTaskManagerForTest::OnYield(0, nullptr);
        EXPECT_EQ(status, 0) << reason;
        EXPECT_EQ(Read(m_file), whole);
    }
}

INSTANTIATE_TEST_SUITE_P(Victims, SampleTopologyTest,
                         ::testing::Values(VictimRow{"RingFreed", true, true},
                                           VictimRow{"RingMarkedDeleted", true, false},
                                           VictimRow{"RouterFreed", false, true},
                                           VictimRow{"RouterMarkedDeleted", false, false}),
                         test::RowName);

} // namespace
} // namespace zel::host
