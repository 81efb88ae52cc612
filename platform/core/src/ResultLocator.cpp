/*
 * Builds, for a list of result subscriptions, the objects each one locates, with one entry per
 * non-null subscription in input order. GetAllObjects merges them into one list without
 * duplicates, in first-seen order.
 */
#include "core/ResultLocator.h"

#include <algorithm>

namespace zel::core {

CSubscriptionInfoMap::CSubscriptionInfoMap(const ResultSubVec& subscriptions, CResultLocator& locator)
{
    for (const ResultSubscription* subscription : subscriptions) {
        if (!subscription)
            continue;
        Entry entry{subscription, {}};
        // The locator fills entry.objects before the entry is moved into the list.
        locator.LocateObjects(*subscription, entry.objects);
        m_entries.push_back(std::move(entry));
    }
}

framework::ScriptableVec CSubscriptionInfoMap::GetAllObjects() const
{
    framework::ScriptableVec all;
    for (const Entry& entry : m_entries)
        for (framework::CScriptable* object : entry.objects)
            if (std::find(all.begin(), all.end(), object) == all.end())
                all.push_back(object);
    return all;
}

} // namespace zel::core
