#pragma once

#include <utility>
#include <vector>

#include "core/ResultHandler.h"
#include "framework/Scriptable.h"

namespace zel::core {

/// Finds the result objects of a subscription.
class CResultLocator {
public:
    virtual ~CResultLocator() = default;
    virtual void LocateObjects(const ResultSubscription& subscription, framework::ScriptableVec& found) = 0;
};

/// Subscriptions with the result objects their locator found, in the order given.
class CSubscriptionInfoMap {
public:
    struct Entry {
        const ResultSubscription* subscription;
        framework::ScriptableVec objects;
    };

    /// Locates the objects of every subscription now.
    CSubscriptionInfoMap(const ResultSubVec& subscriptions, CResultLocator& locator);

    const std::vector<Entry>& GetEntries() const { return m_entries; }
    size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    /// Every located object once, in first-found order.
    framework::ScriptableVec GetAllObjects() const;

private:
    std::vector<Entry> m_entries;
};

} // namespace zel::core
