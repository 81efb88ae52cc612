/*
 * Tests PluginRegister and PluginUnregister against process-wide singleton managers: the log line,
 * the string resources, the command status pairs, the relation types, and the routing handlers.
 * Because those registries persist across tests, each test calls PluginRegister itself and checks
 * counts or entries that stay the same however often it runs. One test registers twice to show
 * handlers are not duplicated. Another shows that unregistering leaves every registration in
 * place.
 */
#include "plugin/init.h"

#include <gtest/gtest.h>

#include "control/RoutingCommonObjHandler.h"
#include "control/RoutingEventLogMessageHandler.h"
#include "core/ApplyToILHandlerRegistry.h"
#include "core/EventMessageResultHandler.h"
#include "core/MplsIfCloneDelegateRegistry.h"
#include "core/ValidatorRegistry.h"
#include "frame/ResourceIds.h"
#include "framework/Command.h"
#include "framework/Logger.h"
#include "framework/LoggerForTest.h"
#include "framework/Resource.h"
#include "framework/Scriptable.h"

namespace zel::kelvane::test {

using namespace zel::framework;

TEST(PluginRegister, LogsAndRegistersResourcesPairsAndRelationTypes)
{
    // The capture exists before the call, so the registration's log line falls inside it.
    LogCaptureForTest capture;
    EXPECT_EQ(PluginRegister(), 0);
    EXPECT_EQ(capture.Texts("vorsand.kelvane", LOG_INFO), std::vector<std::string>{"Registering Kelvane"});

    const auto& texts = CResourceManager::Instance().GetStringResources();
    size_t plugin = 0;
    for (const auto& [id, text] : texts)
        plugin += (id >> 24) == 0x06;
    // The resource list runs from 0x06000000 to 0x06000035, which is 54 ids; one is left out,
    // giving 53.
    EXPECT_EQ(plugin, 53u);
    // The streamed argument fills the text's placeholder.
    EXPECT_EQ((ResourceFormatter(0x0600000E) << "1/1/1").ToString(),
              "Routing daemon reconfiguration not completed on port 1/1/1.");
    // A placeholder with no argument stays.
    EXPECT_EQ((ResourceFormatter(0x0600000B) << "start").ToString(), "Failed to start protocol {2}.");

    const auto& pairs = CCommandStatusManager::Instance().GetRegistrations();
    // This stops the test before pairs is indexed out of range; only the first five entries are
    // compared, in order.
    ASSERT_GE(pairs.size(), 5u);
    const std::vector<std::tuple<ClassId, ClassId, bool>> expected = {
        {0x01005000, 0x06012000, true}, {0x01005000, 0x06013000, false}, {0x0602B000, 0x06031000, true},
        {0x06028000, 0x06032000, true}, {0x06028000, 0x06033000, false}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(pairs[i].objectClass, std::get<0>(expected[i]));
        EXPECT_EQ(pairs[i].commandClass, std::get<1>(expected[i]));
        EXPECT_EQ(pairs[i].flag, std::get<2>(expected[i]));
    }

    const std::vector<std::pair<uint32_t, std::string>> relations = {
        {0x06000001, "SelectedRouterRelation"}, {0x06000002, "ResolvesInterface"}, {0x06000003, "VpnRoutingVorsandDetail"}};
    for (const auto& [id, name] : relations) {
        const auto* record = CRelationManager::Instance().FindRelationType(id);
        ASSERT_NE(record, nullptr) << name;
        EXPECT_EQ(record->name, name);
        // The tags are compared as a vector, so their order (name, srcName, dstName) matters too.
        const std::vector<std::pair<std::string, std::string>> tags = {{"name", name}, {"srcName", "none"}, {"dstName", "none"}};
        EXPECT_EQ(record->tags.GetTags(), tags);
    }
}

// Catches a text registered under the wrong id, a row left out of the
// registration, or an id of the list out of order or repeated: the ids rise
// one by one from 0x06000000 to 0x06000035, 0x06000001 (a relation type's)
// left out.
TEST(PluginRegister, RegistersEveryTextOfTheResourceList)
{
    PluginRegister();
    const struct {
        uint64_t id;
        const char* text;
    } rows[] = {
#define KELVANE_TEST_ROW_(constant, id, text) {constant, text},
        KELVANE_STRING_RESOURCES(KELVANE_TEST_ROW_)
#undef KELVANE_TEST_ROW_
    };
    const auto& texts = CResourceManager::Instance().GetStringResources();
    uint64_t expectedId = 0x06000000;
    for (const auto& row : rows) {
        EXPECT_EQ(row.id, expectedId);
        // Starting at 0x06000000, the next expected id is 0x06000002; from there each id is one
        // more.
        expectedId = row.id + (row.id == 0x06000000 ? 2 : 1);
        const auto it = texts.find(row.id);
        // A missing id stops the test and is printed in hex.
        ASSERT_NE(it, texts.end()) << std::hex << row.id;
        EXPECT_EQ(it->second, row.text);
    }
    // After the last row, 0x06000035, the expected id has advanced to 0x06000036.
    EXPECT_EQ(expectedId, 0x06000036u);
}

TEST(PluginUnregister, ReturnsZeroAndLeavesRegistrationsInPlace)
{
    PluginRegister();
    const size_t resources = CResourceManager::Instance().GetStringResources().size();
    const size_t pairs = CCommandStatusManager::Instance().GetRegistrations().size();
    // Returning 0 does not clear anything: the counts taken before the call and a relation type
    // are checked afterwards.
    EXPECT_EQ(PluginUnregister(), 0);
    EXPECT_EQ(CResourceManager::Instance().GetStringResources().size(), resources);
    EXPECT_EQ(CCommandStatusManager::Instance().GetRegistrations().size(), pairs);
    EXPECT_NE(CRelationManager::Instance().FindRelationType(0x06000002), nullptr);
}

// The handlers of the routing model are registered once, however often
// PluginRegister runs.
TEST(PluginRegister, RegistersTheRoutingHandlersOnce)
{
    PluginRegister();
    // Registering twice makes a duplicated registration show up as a count of 2.
    PluginRegister();
    size_t eventHandlers = 0;
    for (const zel::core::CEventMessageHandler* h : zel::core::CEventMessageResultHandler::Instance().GetHandlers())
        eventHandlers += dynamic_cast<const CRoutingEventMessageHandler*>(h) != nullptr;
    EXPECT_EQ(eventHandlers, 1u);

    CRoutingCommonObjHandler& common = CRoutingCommonObjHandler::Instance();
    const auto deletion = fastdelegate::MakeDelegate(&common, &CRoutingCommonObjHandler::ProcessObjectDeletion);
    // The delegate is built from the same object and member, so Contains finds the registered one.
    EXPECT_TRUE(DeleteCommandDelegateRegistry::Instance().GetDelegates().Contains(deletion));
    const auto clone = fastdelegate::MakeDelegate(&common, &CRoutingCommonObjHandler::MplsIfDoCloneCopyOtherRelations);
    EXPECT_TRUE(zel::core::MplsIfCloneDelegateRegistry::Instance().GetDelegates().Contains(clone));

    size_t validators = 0;
    for (const zel::core::Validator* v : zel::core::ValidatorRegistry::Instance().GetValidators())
        validators += v->GetName() == "RoutingCommonProject";
    EXPECT_EQ(validators, 1u);
    size_t applyHandlers = 0;
    for (const auto* list : {&zel::core::ApplyToILHandlerRegistry::Instance().GetOnApplyHandlers(),
                             &zel::core::ApplyToILHandlerRegistry::Instance().GetPostApplyHandlers()})
        for (const zel::core::ApplyObjectHandler* h : *list)
            applyHandlers += h->GetName() == "RoutingCommonProject";
    // One handler is in the on-apply list and one in the post-apply list, both with that name.
    EXPECT_EQ(applyHandlers, 2u);

    // The MPLS results handler's project apply handler.
    size_t mplsHandlers = 0;
    // Name, category and class id must all match, and only the on-apply list is searched.
    for (const zel::core::ApplyObjectHandler* h : zel::core::ApplyToILHandlerRegistry::Instance().GetOnApplyHandlers())
        mplsHandlers += h->GetName() == "mplsrslt" && h->GetCategoryName() == "Routing" &&
                        h->GetClassId() == CProject::CLASS_ID;
    EXPECT_EQ(mplsHandlers, 1u);
}

} // namespace zel::kelvane::test
