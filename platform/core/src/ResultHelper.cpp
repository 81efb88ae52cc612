/*
 * Tracks result subscriptions in one static state shared by all CResultHelper calls. That state
 * holds per-object counts, the handles announced as subscribed, pending changes and the listeners
 * told of them. UpdateResultChildren reads the counts AggregateSubscriptions leaves, and
 * UpdateResultChildrenListeners consumes the changes UpdateResultChildren leaves, so the three run
 * in that order. Each of the three calls is also recorded with copies of both maps' subscriptions
 * for CResultHelperForTest, whose Reset wipes the whole state.
 */
#include "core/ResultHelper.h"

#include <set>

#include "core/ResultHelperForTest.h"

namespace zel::core {

namespace {

struct HelperState {
    // How many times each object appears across the live entries; rebuilt wholly on each
    // aggregate, so an object absent from every live entry has no key.
    std::map<framework::ObjectHandle, size_t> counts;
    // Handles announced as subscribed and not yet announced as unsubscribed.
    std::set<framework::ObjectHandle> subscribed;
    // Changes found by the latest UpdateResultChildren, true for subscribe and false for
    // unsubscribe, waiting for the listeners.
    std::vector<std::pair<framework::ObjectHandle, bool>> changes;
    CResultHelper::ListenerDelegate listeners;
    // Every recorded call, in order, for CResultHelperForTest.
    std::vector<CResultHelperForTest::CallRecord> calls;
};

HelperState& State()
{
    // Function-local static, built on first use.
    static HelperState state;
    return state;
}

std::vector<ResultSubscription> Copies(const CSubscriptionInfoMap& map)
{
    std::vector<ResultSubscription> copies;
    // The subscriptions are copied, so a record stays readable after the maps it came from are
    // gone.
    for (const CSubscriptionInfoMap::Entry& entry : map.GetEntries())
        copies.push_back(*entry.subscription);
    return copies;
}

void Record(const char* operation, const CSubscriptionInfoMap& live, const CSubscriptionInfoMap& removed)
{
    State().calls.push_back({operation, Copies(live), Copies(removed)});
}

} // namespace

void CResultHelper::AggregateSubscriptions(const CSubscriptionInfoMap& live, const CSubscriptionInfoMap& removed)
{
    Record("AggregateSubscriptions", live, removed);
    HelperState& s = State();
    s.counts.clear();
    for (const CSubscriptionInfoMap::Entry& entry : live.GetEntries())
        for (const framework::CScriptable* object : entry.objects)
            ++s.counts[object->GetObjectHandle()];
}

void CResultHelper::UpdateResultChildren(const CSubscriptionInfoMap& live, const CSubscriptionInfoMap& removed)
{
    Record("UpdateResultChildren", live, removed);
    HelperState& s = State();
    s.changes.clear();
    for (const framework::CScriptable* object : live.GetAllObjects())
        if (s.subscribed.insert(object->GetObjectHandle()).second)
            s.changes.emplace_back(object->GetObjectHandle(), true);
    for (const framework::CScriptable* object : removed.GetAllObjects()) {
        const framework::ObjectHandle handle = object->GetObjectHandle();
        // A removed object stays subscribed while any live entry still lists it: an object in one
        // removed and one live subscription has count 1 and yields no change.
        if (s.counts.count(handle) == 0 && s.subscribed.erase(handle) != 0)
            s.changes.emplace_back(handle, false);
    }
}

void CResultHelper::UpdateResultChildrenListeners(const CSubscriptionInfoMap& live, const CSubscriptionInfoMap& removed)
{
    Record("UpdateResultChildrenListeners", live, removed);
    HelperState& s = State();
    // Changes are copied and cleared before any listener runs, so a listener that triggers another
    // update neither sees these again nor disturbs the loop.
    const auto changes = s.changes;
    s.changes.clear();
    for (const auto& [handle, subscribed] : changes)
        if (framework::CScriptable* object = framework::CHandleRegistry::Instance().Find(handle))
            s.listeners(object, subscribed);
}

bool CResultHelper::IsSubscribed(framework::ObjectHandle handle)
{
    return State().subscribed.count(handle) != 0;
}

size_t CResultHelper::GetSubscriptionCount(framework::ObjectHandle handle)
{
    auto it = State().counts.find(handle);
    // 0 for an object no live entry lists.
    return it == State().counts.end() ? 0 : it->second;
}

void CResultHelper::AddListener(const ListenerDelegate& listener)
{
    State().listeners += listener;
}

void CResultHelper::RemoveListener(const ListenerDelegate& listener)
{
    State().listeners -= listener;
}

const std::vector<CResultHelperForTest::CallRecord>& CResultHelperForTest::GetCalls()
{
    return State().calls;
}

void CResultHelperForTest::Reset()
{
    // Assigning a fresh state also drops every listener, count and recorded call.
    State() = HelperState();
}

} // namespace zel::core
