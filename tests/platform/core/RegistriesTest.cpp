/*
 * Exercises several registries against a project fixture: event-log handlers subscribed by port
 * and module, the result helper's tracking of subscribed objects, the MPLS interface clone
 * delegates, and the delete command's two-pass hook. Each test registers local recorder objects as
 * handlers or delegates, drives the registry, then checks what the recorders saw. The registries
 * are reached through Instance() or static calls, so several tests unregister their delegates or
 * call Clear at the end.
 */
#include <gtest/gtest.h>

#include "ProjectFixture.h"
#include "core/EventMessageResultHandler.h"
#include "core/MplsIf.h"
#include "core/MplsIfCloneDelegateRegistry.h"
#include "core/RegistriesForTest.h"
#include "core/ResultHelper.h"
#include "core/ResultHelperForTest.h"
#include "core/ResultLocator.h"
#include "core/ScriptableLocator.h"

namespace zel::core {
namespace {

class CTestLogHandler : public CEventMessageHandler {
public:
    explicit CTestLogHandler(const char* module) : m_module(module) {}
    const char* GetModuleName() override { return m_module; }
    void GetEventTypes(framework::EventMessageTypeVec& types) override { types.CopyFromString("AllEvents"); }
    // Only subscription objects that are ports are inserted, so a router among the subscriptions
    // adds no port.
    void GetPortsToSubscribe(const EventSubscriptionVec& subscriptions, std::set<CPort*>& ports, bool refresh) override
    {
        lastRefresh = refresh;
        for (const EventSubscription& s : subscriptions)
            if (auto* port = dynamic_cast<CPort*>(s.object))
                ports.insert(port);
    }
    void HandlePublication(const std::vector<LOGGINGAPI_2_bll::EventLogEntry_t>& entries) override
    {
        for (const auto& e : entries)
            texts.push_back(e.message);
    }
    const char* m_module;
    bool lastRefresh = false;
    std::vector<std::string> texts;
};

// Entries published by a port's daemon log reach only the handlers that
// subscribed that port and module; an unregistered handler gets nothing.
TEST(EventMessageResultHandler, PublishesToSubscribedHandlers)
{
    test::ProjectFixture fx;
    CEventMessageResultHandler& registry = CEventMessageResultHandler::Instance();
    CTestLogHandler ngc("ngc_1"), pim("PIM_1"), none(nullptr);
    registry.RegisterHandler(&ngc);
    registry.RegisterHandler(&pim);
    registry.RegisterHandler(&none);
    // One port and one router are subscribed; the registry keeps both, and this first update
    // passes refresh false.
    registry.UpdateSubscriptions({{fx.Port(0), {}}, {fx.Router(1), {}}});
    EXPECT_FALSE(ngc.lastRefresh);
    ASSERT_EQ(registry.GetPortSubscriptions().size(), 2u);
    EXPECT_EQ(registry.GetPortSubscriptions()[0].types[0].GetName(), "AllEvents");

    const std::vector<LOGGINGAPI_2_bll::EventLogEntry_t> entries{{0, 0, "", "12:link down"}};
    // Publish returns how many handlers received the entries: 1 for port 0 with module ngc_1, 0
    // for the unsubscribed port 1, and pim never matches because its module differs.
    EXPECT_EQ(registry.Publish(*fx.Port(0), "ngc_1", entries), 1u);
    EXPECT_EQ(registry.Publish(*fx.Port(1), "ngc_1", entries), 0u);
    EXPECT_EQ(ngc.texts, std::vector<std::string>{"12:link down"});
    EXPECT_TRUE(pim.texts.empty());

    registry.UnregisterHandler(&ngc);
    // Once ngc is unregistered, the same publish reaches no handler, and the next update passes
    // refresh true.
    EXPECT_EQ(registry.Publish(*fx.Port(0), "ngc_1", entries), 0u);
    registry.UpdateSubscriptions({{fx.Port(0), {}}});
    EXPECT_TRUE(pim.lastRefresh);
    CEventMessageResultHandlerForTest::Clear();
}

// Resolves each root handle through the handle registry and gathers the subscription's
// result-class objects under that root, skipping handles that resolve to nothing.
class CTestResultLocator : public CResultLocator {
public:
    void LocateObjects(const ResultSubscription& subscription, framework::ScriptableVec& found) override
    {
        for (uint32_t handle : subscription.GetRootHandles())
            if (framework::CScriptable* root = framework::CHandleRegistry::Instance().Find(handle))
                CScriptableLocator::Instance().GetObjects(found, subscription.GetResultClassId(), root);
    }
};

struct SubscribedListener {
    void On(framework::CScriptable* object, bool subscribed) { changes.emplace_back(object, subscribed); }
    std::vector<std::pair<framework::CScriptable*, bool>> changes;
};

// The helper marks the objects of live subscriptions subscribed, unmarks
// those only removed subscriptions reach, and tells listeners once per change.
TEST(ResultHelper, TracksSubscribedObjects)
{
    test::ProjectFixture fx;
    SubscribedListener listener;
    const CResultHelper::ListenerDelegate delegate(fastdelegate::MakeDelegate(&listener, &SubscribedListener::On));
    CResultHelper::AddListener(delegate);
    CTestResultLocator locator;
    const ResultSubscription router1(CProtocolConfig::CLASS_ID, {fx.Router(0)->GetObjectHandle()});
    const ResultSubscription both(CProtocolConfig::CLASS_ID, {fx.Router(0)->GetObjectHandle(), fx.Router(1)->GetObjectHandle()});

    // The three result-helper steps run in this order on maps built from the live and removed
    // lists; the call log checked at the end depends on it.
    auto update = [&](const ResultSubVec& live, const ResultSubVec& removed) {
        const CSubscriptionInfoMap liveMap(live, locator);
        const CSubscriptionInfoMap removedMap(removed, locator);
        CResultHelper::AggregateSubscriptions(liveMap, removedMap);
        CResultHelper::UpdateResultChildren(liveMap, removedMap);
        CResultHelper::UpdateResultChildrenListeners(liveMap, removedMap);
    };
    // Config 0 is reached by both subscriptions, so its count is 2, and config 1 is reached
    // through both; two objects become subscribed, so the listener is called twice.
    update({&router1, &both}, {});
    EXPECT_EQ(CResultHelper::GetSubscriptionCount(fx.Config(0)->GetObjectHandle()), 2u);
    EXPECT_TRUE(CResultHelper::IsSubscribed(fx.Config(1)->GetObjectHandle()));
    ASSERT_EQ(listener.changes.size(), 2u);

    // Removing both leaves router1, so config 0 stays subscribed and only config 1 changes, adding
    // one listener call with false.
    update({&router1}, {&both});
    EXPECT_TRUE(CResultHelper::IsSubscribed(fx.Config(0)->GetObjectHandle()));
    EXPECT_FALSE(CResultHelper::IsSubscribed(fx.Config(1)->GetObjectHandle()));
    ASSERT_EQ(listener.changes.size(), 3u);
    EXPECT_EQ(listener.changes[2], std::make_pair(static_cast<framework::CScriptable*>(fx.Config(1)), false));

    const auto& calls = CResultHelperForTest::GetCalls();
    // Each update logs three operations, so two updates make six calls, and index 3 is the second
    // update's aggregate step.
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_STREQ(calls[3].operation, "AggregateSubscriptions");
    EXPECT_EQ(calls[3].live, std::vector<ResultSubscription>{router1});
    EXPECT_EQ(calls[3].removed, std::vector<ResultSubscription>{both});
}

struct CloneRecorder {
    void On(framework::CScriptable& clone, const MplsIfCloneDelegateRegistry::CloneMap& map, const std::string& name)
    {
        seen.push_back(&clone);
        mapSize = map.size();
        this->name = name;
    }
    std::vector<framework::CScriptable*> seen;
    size_t mapSize = 0;
    std::string name;
};

TEST(MplsIfCloneDelegateRegistry, CloneRunsRegisteredDelegates)
{
    test::ProjectFixture fx;
    CloneRecorder recorder;
    const MplsIfCloneDelegateRegistry::CloneDelegate delegate(fastdelegate::MakeDelegate(&recorder, &CloneRecorder::On));
    MplsIfCloneDelegateRegistry::Instance().RegisterDoCloneCopyOtherRelationsDelegate(delegate);
    auto* clone = framework::CScriptableCreator().CreateT<CMplsIf>(fx.Router(1));
    MplsIfCloneDelegateRegistry::CloneMap map;
    map[fx.Router(0)] = {{fx.Router(1)}, &fx.Project()};
    clone->DoCloneCopyOtherRelations(map, "MplsIf 1");
    EXPECT_EQ(recorder.seen, std::vector<framework::CScriptable*>{clone});
    EXPECT_EQ(recorder.mapSize, 1u);
    EXPECT_EQ(recorder.name, "MplsIf 1");
    // After unregistering, a second clone-copy call must not reach the recorder, so seen stays at
    // one entry.
    MplsIfCloneDelegateRegistry::Instance().UnregisterDoCloneCopyOtherRelationsDelegate(delegate);
    clone->DoCloneCopyOtherRelations(map, "again");
    EXPECT_EQ(recorder.seen.size(), 1u);
}

/// A deletion delegate that adds the second router when the first is deleted,
/// or cancels in the asking pass.
struct DeleteHook {
    void On(const framework::CDeleteCommand&, std::set<framework::CScriptable*>& objects,
            std::list<framework::CScriptable*>& ordered, bool& cancel, bool final)
    {
        passes.push_back(final);
        if (!final) {
            cancel = cancelIt;
            return;
        }
        // The extra object is appended only when first is being deleted and extra was newly
        // inserted, so the ordered list never holds it twice.
        if (objects.count(first) && objects.insert(extra).second)
            ordered.push_back(extra);
    }
    framework::CScriptable* first = nullptr;
    framework::CScriptable* extra = nullptr;
    bool cancelIt = false;
    std::vector<bool> passes;
};

// The delete command asks (final false), then, unless cancelled, adds
// (final true) and deletes what the delegates added too.
TEST(DeleteCommand, TwoPassesWithCancel)
{
    // A fresh fixture each round means both routers start undeleted.
    for (bool cancel : {false, true}) {
        test::ProjectFixture fx;
        DeleteHook hook{fx.Router(0), fx.Router(1), cancel, {}};
        const framework::ProcessDeleteDelegate delegate(fastdelegate::MakeDelegate(&hook, &DeleteHook::On));
        framework::DeleteCommandDelegateRegistry::Instance().RegisterProcessDeleteDelegate(delegate);
        auto* cmd = framework::CScriptableCreator().CreateT<framework::CDeleteCommand>(&fx.Project());
        cmd->GetConfigList().Add(fx.Router(0)->GetObjectHandle());
        cmd->Execute();
        framework::DeleteCommandDelegateRegistry::Instance().UnregisterProcessDeleteDelegate(delegate);
        // A cancelled command stops after the asking pass, so one pass is recorded and neither
        // router nor config 0 is deleted.
        EXPECT_EQ(hook.passes, cancel ? std::vector<bool>{false} : (std::vector<bool>{false, true}));
        EXPECT_EQ(cmd->WasCancelled(), cancel);
        EXPECT_EQ(fx.Router(0)->IsDeleted(), !cancel);
        EXPECT_EQ(fx.Router(1)->IsDeleted(), !cancel);
        EXPECT_EQ(fx.Config(0)->IsDeleted(), !cancel);
    }
}

} // namespace
} // namespace zel::core
