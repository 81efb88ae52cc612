/*
 * Exercises two singletons: the BFD manager's two creator slots, where the first creator
 * registered in a slot is used until that slot is cleared, and the command marker, which writes a
 * begin and an end event against the active project. Each test resets the singleton state it
 * touches before and after, since that state outlives the test.
 */
#include <gtest/gtest.h>

#include "frame/BfdInstanceManager.h"
#include "frame/CommandMarkerHelper.h"
#include "framework/EventMessage.h"
#include "framework/EventMessageForTest.h"
#include "framework/Scriptable.h"

namespace zel::kelvane::test {

using namespace zel::framework;

// Make records each create flag passed to it and returns the fixed answer; Clear answers true for
// 7 alone.
struct Creator {
    std::vector<bool>* asked;
    bool answer;
    bool Make(core::CRouter*, bool create)
    {
        asked->push_back(create);
        return answer;
    }
    bool Clear(uint32_t v) { return v == 7; }
};

TEST(BfdInstanceManager, FirstRegistrationWinsUntilCleared)
{
    CBfdInstanceManager& m = CBfdInstanceManager::Instance();
    // Both slots are emptied first, so with no creator registered, create and clear answer false.
    m.ClearBfdInstanceCreator();
    m.ClearBfdCommandCreator();
    EXPECT_FALSE(m.CreateBfdRouterConfigInstance(nullptr));
    EXPECT_FALSE(m.ClearCommandStatus(7));

    std::vector<bool> firstAsked, secondAsked;
    Creator first{&firstAsked, true}, second{&secondAsked, false};
    m.RegisterBfdInstanceCreator(CBfdInstanceManager::InstanceCreator(&first, &Creator::Make));
    m.RegisterBfdInstanceCreator(CBfdInstanceManager::InstanceCreator(&second, &Creator::Make));
    m.RegisterBfdCommandCreator(CBfdInstanceManager::CommandCreator(&first, &Creator::Clear));
    // Create passes true and the presence check passes false to the same first creator, giving
    // {true, false}; the second registration was ignored, so it is never called.
    EXPECT_TRUE(m.CreateBfdRouterConfigInstance(nullptr));
    EXPECT_TRUE(m.IsBfdRouterConfigPresent(nullptr));
    EXPECT_EQ(firstAsked, (std::vector<bool>{true, false}));
    EXPECT_TRUE(secondAsked.empty());

    m.ClearBfdInstanceCreator();
    EXPECT_FALSE(m.IsBfdRouterConfigPresent(nullptr));
    EXPECT_TRUE(m.ClearCommandStatus(7)); // the other slot stays
    m.RegisterBfdInstanceCreator(CBfdInstanceManager::InstanceCreator(&second, &Creator::Make));
    // With the instance slot cleared, the second creator is now taken and its false answer comes
    // back.
    EXPECT_FALSE(m.CreateBfdRouterConfigInstance(nullptr));
    EXPECT_EQ(secondAsked, std::vector<bool>{true});
    m.ClearBfdInstanceCreator();
    m.ClearBfdCommandCreator();
}

TEST(CommandMarkerHelper, WritesBeginAndEndOnTheActiveProject)
{
    CEventMessageManagerForTest::Clear();
    // The first message's object handle is compared with the active project's, so one is created
    // if none is active.
    CProject* project = CProject::GetCurrentActiveInstance();
    if (!project)
        project = CScriptableCreator().CreateT<CProject>();
    CCommandMarkerHelper::Instance().MarkFlapBegin(nullptr, "Establish Protocol");
    CCommandMarkerHelper::Instance().MarkFlapEnd(nullptr, "");
    const auto& messages = CEventMessageManager::Instance().GetMessages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, "Event Establish Protocol Begins");
    EXPECT_EQ(messages[0].type, "WaitForRoutingEventsCommand.RoutingFlapEvent");
    EXPECT_EQ(messages[0].level, 20000);
    EXPECT_EQ(messages[0].objectHandle, project->GetObjectHandle());
    EXPECT_EQ(messages[1].text, "Event  Ends"); // an empty name leaves two blanks
    CEventMessageManagerForTest::Clear();
}

} // namespace zel::kelvane::test
