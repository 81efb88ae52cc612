#pragma once

#include <string>
#include <vector>

#include "core/EventMessageHandler.h"
#include "framework/Types.h"

namespace zel::core {

class CEventMessageResultHandlerForTest;

/// The registry of event-log handlers. It asks each handler what to
/// subscribe, keeps the ports' subscriptions to that handler's daemon log,
/// and hands every batch of entries published by a subscribed port's daemon
/// to the handler.
class CEventMessageResultHandler {
public:
    /// One port log subscribed for a handler.
    struct PortSubscription {
        CEventMessageHandler* handler;
        framework::ObjectHandle port;
        std::string module;
        framework::EventMessageTypeVec types;
    };

    static CEventMessageResultHandler& Instance();

    void RegisterHandler(CEventMessageHandler* handler);
    /// Also drops the handler's port subscriptions.
    void UnregisterHandler(CEventMessageHandler* handler);
    const std::vector<CEventMessageHandler*>& GetHandlers() const { return m_handlers; }

    /// Renews every handler's port subscriptions from the objects' event subscriptions.
    void UpdateSubscriptions(const EventSubscriptionVec& subscriptions);
    const std::vector<PortSubscription>& GetPortSubscriptions() const { return m_subscriptions; }

    /// Entries published by a port's daemon log `module`; each handler that
    /// subscribed that port and module gets them. Returns how many handlers did.
    size_t Publish(const CPort& port, const std::string& module,
                   const std::vector<LOGGINGAPI_2_bll::EventLogEntry_t>& entries);

private:
    friend class CEventMessageResultHandlerForTest;
    void Clear();

    CEventMessageResultHandler() = default;
    std::vector<CEventMessageHandler*> m_handlers;
    std::vector<PortSubscription> m_subscriptions;
    bool m_subscribedOnce = false;
};

} // namespace zel::core
