#include <gtest/gtest.h>

#include <map>

#include "ProjectFixture.h"
#include "core/WaitOnScriptablesCommand.h"
#include "framework/PlatformMeta.h"

namespace zel::core {
namespace {

/// Object states the test drives, by handle.
std::map<framework::ObjectHandle, uint8_t>& States()
{
    static std::map<framework::ObjectHandle, uint8_t> states;
    return states;
}

class CTestWaiter : public CWaitOnScriptableHelper {
public:
    using CWaitOnScriptableHelper::CWaitOnScriptableHelper;
    uint8_t GetObjectState(framework::CScriptable* object) override { return States()[object->GetObjectHandle()]; }
};

/// Waits on the protocol configurations under the targets.
class CTestWaitCommand : public CWaitOnScriptablesCommand {
public:
    static constexpr framework::ClassId CLASS_ID = 0x0FF03000;
    static const framework::CMetaClass& GetMetaClassStatic()
    {
        static const framework::CMetaClass& meta = framework::BuildPlatformMetaClass(
            CLASS_ID, "TestWaitCommand", &CWaitOnScriptablesCommand::GetMetaClassStatic(),
            &framework::CreatePlatformObject<CTestWaitCommand>, &framework::DestroyPlatformObject, {});
        return meta;
    }
    const framework::CMetaClass& GetMetaClass() const override { return GetMetaClassStatic(); }

    std::unique_ptr<CWaitOnScriptableHelper> MakeWaiterHelper(const framework::ScriptableVec& objects) override
    {
        return std::make_unique<CTestWaiter>(GetFinalState(), objects, this);
    }
    uint8_t GetFinalState() const override { return 1; }
    bool GetWaitableObjects(const framework::CScriptable* target, framework::ScriptableVec& objects,
                            std::ostringstream& message) override
    {
        if (!target->IsTypeOf(CRouter::CLASS_ID)) {
            message << "Invalid target";
            return false;
        }
        target->GetObjects(objects, CProtocolConfig::CLASS_ID);
        return true;
    }

protected:
    ZEL_PLATFORM_CREATABLE;
    CTestWaitCommand() = default;
};

class WaitOnScriptablesCommandTest : public test::ProjectTest {
protected:
    void SetUp() override
    {
        States().clear();
        CTestWaitCommand::GetMetaClassStatic();
        m_cmd = framework::CScriptableCreator().CreateT<CTestWaitCommand>(&m_fx.Project());
        m_cmd->GetObjectList().Add(m_fx.Router(0)->GetObjectHandle());
        m_cmd->GetObjectList().Add(m_fx.Router(1)->GetObjectHandle());
        m_cmd->SetWaitTime(10.0);
    }
    void SetStateAt(uint64_t ms, framework::CScriptable* object, uint8_t state)
    {
        framework::CTaskManager::Instance().Schedule(ms, [object, state] { States()[object->GetObjectHandle()] = state; });
    }

    CTestWaitCommand* m_cmd = nullptr;
};

TEST_F(WaitOnScriptablesCommandTest, DefaultWaitTime)
{
    auto* fresh = framework::CScriptableCreator().CreateT<CTestWaitCommand>(&m_fx.Project());
    EXPECT_EQ(fresh->GetWaitTime(), 30.0);
    EXPECT_TRUE(fresh->GetObjectList().GetValues().empty());
}

// The wait ends at the first sample after every object reached the state,
// having moved only the virtual clock.
TEST_F(WaitOnScriptablesCommandTest, EndsWhenAllObjectsReachTheState)
{
    SetStateAt(1500, m_fx.Config(0), 1);
    SetStateAt(3200, m_fx.Config(1), 1);
    m_cmd->Execute();
    EXPECT_EQ(m_cmd->GetStatus(), "Wait completed");
    EXPECT_EQ(framework::CTaskManager::Instance().NowMs(), 4000u);
}

// Objects never reaching the state fail the run once the wait time has
// passed: samples at 0..10 s, then the failure.
TEST_F(WaitOnScriptablesCommandTest, TimesOut)
{
    SetStateAt(0, m_fx.Config(0), 1);
    EXPECT_THROW(m_cmd->Execute(), framework::CCommandErrorException);
    EXPECT_EQ(m_cmd->GetState(), framework::CCommand::STATE_FAILED);
    EXPECT_EQ(m_cmd->GetStatus().rfind("Timed out after 10 seconds", 0), 0u) << m_cmd->GetStatus();
    EXPECT_EQ(framework::CTaskManager::Instance().NowMs(), 10000u);
}

// A stop request during the wait ends it normally at the next sample.
TEST_F(WaitOnScriptablesCommandTest, CancelEndsTheWait)
{
    CTestWaitCommand* cmd = m_cmd;
    framework::CTaskManager::Instance().Schedule(2500, [cmd] { cmd->OnStop(); });
    m_cmd->Execute();
    EXPECT_EQ(m_cmd->GetStatus(), "Wait cancelled");
    EXPECT_EQ(framework::CTaskManager::Instance().NowMs(), 3000u);
}

// An object deleted and freed during the wait is no longer waited on (read
// after the free, the sanitizer reports it); the one left decides.
TEST_F(WaitOnScriptablesCommandTest, FreedObjectIsNoLongerWaitedOn)
{
    SetStateAt(0, m_fx.Config(0), 1);
    test::CTestProtocolConfig* second = m_fx.Config(1);
    framework::CTaskManager::Instance().Schedule(1500, [second] {
        second->MarkDelete();
        framework::CScriptable::PurgeDeleted();
    });
    m_cmd->Execute();
    EXPECT_EQ(m_cmd->GetStatus(), "Wait completed");
    EXPECT_EQ(framework::CTaskManager::Instance().NowMs(), 2000u);
}

// Catches "Wait completed" when every object waited on was deleted: the
// script would carry on as if they had reached the state.
TEST_F(WaitOnScriptablesCommandTest, AllObjectsDeletedFailsTheRun)
{
    std::vector<framework::CScriptable*> configs{m_fx.Config(0), m_fx.Config(1)};
    framework::CTaskManager::Instance().Schedule(2500, [configs] {
        for (framework::CScriptable* config : configs)
            config->MarkDelete();
        framework::CScriptable::PurgeDeleted();
    });
    EXPECT_THROW(m_cmd->Execute(), framework::CCommandErrorException);
    EXPECT_EQ(m_cmd->GetStatus(), "Wait failed: all 2 objects waited on were deleted");
    EXPECT_EQ(framework::CTaskManager::Instance().NowMs(), 3000u);
}

// A wait that was given no object at all ends at once as completed.
TEST_F(WaitOnScriptablesCommandTest, NothingToWaitOnCompletes)
{
    auto* bare = framework::CScriptableCreator().CreateT<core::CRouter>(&m_fx.Project());
    m_cmd->GetObjectList().Assign({bare->GetObjectHandle()});
    m_cmd->Execute();
    EXPECT_EQ(m_cmd->GetStatus(), "Wait completed");
    EXPECT_EQ(framework::CTaskManager::Instance().NowMs(), 0u);
}

TEST_F(WaitOnScriptablesCommandTest, BadTargetsFailTheRun)
{
    struct Row {
        uint32_t handle;
        const char* status;
    };
    const Row rows[] = {{0xFFFFFF00u, "Invalid object handle 4294967040"}, {m_fx.Port(0)->GetObjectHandle(), "Invalid target"}};
    for (const Row& row : rows) {
        m_cmd->GetObjectList().Clear();
        m_cmd->GetObjectList().Add(row.handle);
        EXPECT_THROW(m_cmd->Execute(), framework::CCommandErrorException);
        EXPECT_EQ(m_cmd->GetStatus(), row.status);
    }
}

} // namespace
} // namespace zel::core
