#include "frame/CommandStatusUpdater.h"

#include <gtest/gtest.h>

#include <memory>

#include "framework/Command.h"
#include "framework/TaskManager.h"
#include "framework/TaskManagerForTest.h"

namespace zel::kelvane::test {

using namespace zel::framework;

namespace {

/// A plain command object; the framework's command class itself is abstract.
class CTestCommand : public CCommand {
public:
    CTestCommand() = default;
};

class CommandStatusUpdaterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_command = std::make_unique<CTestCommand>();
        m_command->RegisterPropertyChangeDelegate(CCommand::PROP_STATUS,
                                                  OnModifiedDelegate(fastdelegate::MakeDelegate(this, &CommandStatusUpdaterTest::OnStatus)));
    }
    void OnStatus(CScriptable*, PropId) { m_statuses.push_back(m_command->GetStatus()); }

    std::unique_ptr<CTestCommand> m_command;
    std::vector<std::string> m_statuses;
};

// Catches a status not written into the command, and a destruction that
// leaves the last status standing or empties it twice.
TEST_F(CommandStatusUpdaterTest, WritesStatusesAndEmptiesOnDestruction)
{
    {
        CCommandStatusUpdater updater(m_command.get());
        updater.SetStatus("Generating routes", 45.6);
        EXPECT_EQ(m_command->GetStatus(), "Generating routes (46 %)");
        updater.SetStatus("Almost");
    }
    EXPECT_EQ(m_statuses, (std::vector<std::string>{"Generating routes (46 %)", "Almost", ""}));
}

// Catches a null command dereferenced; the status is still yielded and stamped.
TEST(CommandStatusUpdater, WithoutCommandPublishesNothingButStamps)
{
    CTaskManagerForTest::Reset();
    CTaskManager::Instance().CtmYield(10000);
    const uint64_t yields = CTaskManagerForTest::YieldCount();
    {
        CCommandStatusUpdater updater(nullptr);
        updater.SetStatus("x", 50.0);
        EXPECT_EQ(CTaskManagerForTest::YieldCount(), yields + 1);
        EXPECT_FALSE(updater.IsTimeForStatus(50.0)); // stamped now, not at 0
    }
}

} // namespace
} // namespace zel::kelvane::test
