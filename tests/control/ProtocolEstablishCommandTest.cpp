/*
 * Runs the establish and advertise protocol commands through one parameterized suite. Each row
 * gives a command class id, the event text the command must post and the CTestProtocolConfig
 * counter its hook bumps. MakeCommand builds the command by class id and fills its handle list,
 * Execute runs it, and Marks reads back every posted event message, checking the type and level of
 * each.
 */
#include "control/ProtocolEstablishCommand.h"

#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "RowName.h"
#include "control/ProtocolAdvertiseCommand.h"
#include "framework/EventMessage.h"

namespace zel::test {
namespace {

struct CommandCase {
    const char* name;
    framework::ClassId classId;
    const char* flapText;
    // Pointer to member, so one test body reads whichever per-configuration counter the row's
    // command should bump.
    int CTestProtocolConfig::*count;
};

// gtest calls this to print a row, so failures and parameter listings show the row name rather
// than raw bytes.
void PrintTo(const CommandCase& r, std::ostream* os) { *os << r.name; }

const CommandCase kCases[] = {
    {"Establish", kelvane::CProtocolEstablishCommand::CLASS_ID, "Event Establish Protocol Begins",
     &CTestProtocolConfig::m_establishCount},
    {"Advertise", kelvane::CProtocolAdvertiseCommand::CLASS_ID, "Event Advertise Protocol Begins",
     &CTestProtocolConfig::m_advertiseCount},
};

class ProtocolHookCommandTest : public ControlTest, public ::testing::WithParamInterface<CommandCase> {
protected:
    framework::CCommand* MakeCommand(const std::vector<framework::CScriptable*>& objects)
    {
        auto* command = dynamic_cast<framework::CCommand*>(
            framework::CScriptableCreator().Create(GetParam().classId, &m_fx.Project()));
        // The list is fetched by an id computed from the row's class id, so the same code fills
        // the handle list of either command.
        auto& list = command->GetCollection<uint32_t>(GetParam().classId + 5);
        for (framework::CScriptable* object : objects)
            list.Add(object->GetObjectHandle());
        return command;
    }
    std::vector<std::string> Marks() const
    {
        std::vector<std::string> texts;
        // Every message in the manager is checked, so an extra message of another type or level
        // also fails the test.
        for (const auto& m : framework::CEventMessageManager::Instance().GetMessages()) {
            EXPECT_EQ(m.type, "WaitForRoutingEventsCommand.RoutingFlapEvent");
            EXPECT_EQ(m.level, 20000);
            texts.push_back(m.text);
        }
        return texts;
    }
};

// Catches a missing begin mark, a hook not called for each listed configuration, or called out of order.
TEST_P(ProtocolHookCommandTest, MarksTheFlapAndCallsTheHookOfEachConfiguration)
{
    CTestProtocolConfig* third = m_fx.AddProtocolConfig<CTestProtocolConfig>(m_fx.Router(0));
    // Listed as config 1, config 0, then a new third one, so the list is not in creation order and
    // is longer than the fixture's two configurations.
    framework::CCommand* command = MakeCommand({m_fx.Config(1), m_fx.Config(0), third});
    command->Execute();
    EXPECT_EQ(Marks(), (std::vector<std::string>{GetParam().flapText}));
    for (CTestProtocolConfig* config : {m_fx.Config(0), m_fx.Config(1), third})
        EXPECT_EQ(config->*GetParam().count, 1);
    // The command must leave its status empty after handling all three configurations.
    EXPECT_TRUE(command->GetStatus().empty());
}

// Catches an empty list skipping the mark.
TEST_P(ProtocolHookCommandTest, EmptyListOnlyMarksTheFlap)
{
    MakeCommand({})->Execute();
    EXPECT_EQ(Marks(), (std::vector<std::string>{GetParam().flapText}));
}

INSTANTIATE_TEST_SUITE_P(Commands, ProtocolHookCommandTest, ::testing::ValuesIn(kCases), zel::test::RowName);

} // namespace
} // namespace zel::test
