#pragma once

#include <map>
#include <vector>

#include "core/ResultLocator.h"
#include "framework/Delegate.h"

namespace zel::core {

/// Keeps the result objects in step with the subscriptions: which objects
/// are subscribed, and who listens to their changes.
class CResultHelper {
public:
    /// Called with the result object and whether it is now subscribed.
    using ListenerDelegate = framework::Delegate<fastdelegate::FastDelegate2<framework::CScriptable*, bool>>;

    /// Counts, per result object, the live subscriptions that reach it.
    static void AggregateSubscriptions(const CSubscriptionInfoMap& live, const CSubscriptionInfoMap& removed);
    /// Marks the live subscriptions' objects subscribed and the objects that
    /// only removed subscriptions reached unsubscribed.
    static void UpdateResultChildren(const CSubscriptionInfoMap& live, const CSubscriptionInfoMap& removed);
    /// Tells the listeners of every object whose subscribed state changed in
    /// the last UpdateResultChildren.
    static void UpdateResultChildrenListeners(const CSubscriptionInfoMap& live, const CSubscriptionInfoMap& removed);

    static bool IsSubscribed(framework::ObjectHandle handle);
    /// Live subscriptions that reach the object, as of the last aggregation.
    static size_t GetSubscriptionCount(framework::ObjectHandle handle);
    static void AddListener(const ListenerDelegate& listener);
    static void RemoveListener(const ListenerDelegate& listener);
};

} // namespace zel::core
