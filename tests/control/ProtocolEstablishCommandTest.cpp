#include "control/ProtocolEstablishCommand.h"

#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "RowName.h"
#include "control/ProtocolAdvertiseCommand.h"
#include "framework/EventMessage.h"
#include "framework/PlatformMeta.h"

namespace zel::test {
namespace {

/// Claims to be a protocol configuration in the object model without being one.
class CNotAProtocolConfig : public framework::CScriptable {
public:
    static constexpr framework::ClassId CLASS_ID = 0x0FF03000;
    static const framework::CMetaClass& GetMetaClassStatic()
    {
        static const framework::CMetaClass& meta = framework::BuildPlatformMetaClass(
            CLASS_ID, "NotAProtocolConfig", &core::CProtocolConfig::GetMetaClassStatic(),
            &framework::CreatePlatformObject<CNotAProtocolConfig>, &framework::DestroyPlatformObject, {});
        return meta;
    }
    const framework::CMetaClass& GetMetaClass() const override { return GetMetaClassStatic(); }

protected:
    ZEL_PLATFORM_CREATABLE;
    CNotAProtocolConfig() = default;
};

struct CommandCase {
    const char* name;
    framework::ClassId classId;
    const char* flapText;
    const char* errorText;
    int CTestProtocolConfig::*count;
};

void PrintTo(const CommandCase& r, std::ostream* os) { *os << r.name; }

const CommandCase kCases[] = {
    {"Establish", kelvane::CProtocolEstablishCommand::CLASS_ID, "Event Establish Protocol Begins",
     "Protocol Config not found while issuing establish router command.", &CTestProtocolConfig::m_establishCount},
    {"Advertise", kelvane::CProtocolAdvertiseCommand::CLASS_ID, "Event Advertise Protocol Begins",
     "Protocol Config not found while issuing advertising router command.", &CTestProtocolConfig::m_advertiseCount},
};

class ProtocolHookCommandTest : public ControlTest, public ::testing::WithParamInterface<CommandCase> {
protected:
    framework::CCommand* MakeCommand(const std::vector<framework::CScriptable*>& objects)
    {
        auto* command = dynamic_cast<framework::CCommand*>(
            framework::CScriptableCreator().Create(GetParam().classId, &m_fx.Project()));
        auto& list = command->GetCollection<uint32_t>(GetParam().classId + 5);
        for (framework::CScriptable* object : objects)
            list.Add(object->GetObjectHandle());
        return command;
    }
    std::vector<std::string> Marks() const
    {
        std::vector<std::string> texts;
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
    framework::CCommand* command = MakeCommand({m_fx.Config(1), m_fx.Config(0), third});
    command->Execute();
    EXPECT_EQ(Marks(), (std::vector<std::string>{GetParam().flapText}));
    for (CTestProtocolConfig* config : {m_fx.Config(0), m_fx.Config(1), third})
        EXPECT_EQ(config->*GetParam().count, 1);
    EXPECT_TRUE(command->GetStatus().empty());
}

// Catches an empty list skipping the mark.
TEST_P(ProtocolHookCommandTest, EmptyListOnlyMarksTheFlap)
{
    MakeCommand({})->Execute();
    EXPECT_EQ(Marks(), (std::vector<std::string>{GetParam().flapText}));
}

// Catches a wrong object passing silently, or stopping before the configurations ahead of it.
TEST_P(ProtocolHookCommandTest, ObjectThatIsNotAProtocolConfigurationFailsTheRun)
{
    CNotAProtocolConfig::GetMetaClassStatic();
    auto* fake = framework::CScriptableCreator().CreateT<CNotAProtocolConfig>(m_fx.Router(1));
    framework::CCommand* command = MakeCommand({m_fx.Config(0), fake, m_fx.Config(1)});
    try {
        command->Execute();
        FAIL() << "no error";
    } catch (const framework::CZelLogicError& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find(std::string("Assertion Failed: ") + GetParam().errorText + " Expression: proto"),
                  std::string::npos)
            << text;
    }
    EXPECT_EQ(m_fx.Config(0)->*GetParam().count, 1);
    EXPECT_EQ(m_fx.Config(1)->*GetParam().count, 0);
}

INSTANTIATE_TEST_SUITE_P(Commands, ProtocolHookCommandTest, ::testing::ValuesIn(kCases), zel::test::RowName);

} // namespace
} // namespace zel::test
