/*
 * Keeps result subscriptions by id and hands them to the result helpers in batches. Subscribing
 * stores a copy in m_live, and unsubscribing moves the copy to m_removed. UpdateSubscription
 * locates both sets through CKelvaneResultLocator and runs them through aggregation, child update
 * and listener update, in that order. It then forgets the removed subscriptions.
 */
#include "control/KelvaneResultsHandler.h"

#include "control/KelvaneResultLocator.h"
#include "core/ResultHelper.h"

namespace zel::kelvane {

CKelvaneResultsHandler& CKelvaneResultsHandler::Instance()
{
    // A local class: the constructor and destructor are protected.
    struct Instance : CKelvaneResultsHandler {};
    static Instance instance;
    return instance;
}

const char* CKelvaneResultsHandler::GetName()
{
    return "CKelvaneResultsHandler";
}

std::vector<core::ResultType> CKelvaneResultsHandler::GetResultTypeVector()
{
    return {};
}

void CKelvaneResultsHandler::HandleRequest(const core::ResultSpec&) {}

void CKelvaneResultsHandler::HandleSubscribe(const core::ResultSubscription& subscription, const uint32_t& id)
{
    // A repeated id replaces the earlier subscription.
    m_live[id] = subscription;
}

void CKelvaneResultsHandler::HandleUnsubscribe(const uint32_t& id)
{
    const auto it = m_live.find(id);
    // An unknown id is ignored.
    if (it == m_live.end())
        return;
    m_removed.push_back(it->second);
    m_live.erase(it);
}

void CKelvaneResultsHandler::UpdateSubscription()
{
    static CKelvaneResultLocator locator;
    core::ResultSubVec live;
    for (const auto& [id, subscription] : m_live)
        live.push_back(&subscription);
    core::ResultSubVec removed;
    for (const core::ResultSubscription& subscription : m_removed)
        removed.push_back(&subscription);

    const core::CSubscriptionInfoMap liveMap(live, locator);
    const core::CSubscriptionInfoMap removedMap(removed, locator);
    core::CResultHelper::AggregateSubscriptions(liveMap, removedMap);
    core::CResultHelper::UpdateResultChildren(liveMap, removedMap);
    core::CResultHelper::UpdateResultChildrenListeners(liveMap, removedMap);
    // Each removed subscription is therefore handed to the helpers in one update only.
    m_removed.clear();
}

} // namespace zel::kelvane
