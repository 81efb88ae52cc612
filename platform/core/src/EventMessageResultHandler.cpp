/*
 * Keeps one process-wide list of event message handlers and a flat table of subscriptions built
 * from them. Each row pairs a handler with a port handle, a module name and the event types that
 * handler reports. RegisterHandler lists a handler once, UpdateSubscriptions rebuilds the whole
 * table by asking every handler for its ports and types, and Publish gives log entries for a port
 * and module to each handler with a matching row. UnregisterHandler drops a handler along with its
 * rows, and Clear returns to the state before any subscription.
 */
#include "core/EventMessageResultHandler.h"

#include <algorithm>

#include "core/Port.h"

namespace zel::core {

CEventMessageResultHandler& CEventMessageResultHandler::Instance()
{
    // Heap-allocated and never deleted, so the reference stays valid during static destruction
    // too.
    static CEventMessageResultHandler* instance = new CEventMessageResultHandler();
    return *instance;
}

void CEventMessageResultHandler::RegisterHandler(CEventMessageHandler* handler)
{
    // A null handler is ignored, and a handler already listed is not added again, so each handler
    // is asked once per UpdateSubscriptions.
    if (handler && std::find(m_handlers.begin(), m_handlers.end(), handler) == m_handlers.end())
        m_handlers.push_back(handler);
}

void CEventMessageResultHandler::UnregisterHandler(CEventMessageHandler* handler)
{
    std::erase(m_handlers, handler);
    // Rows of the removed handler go too, so Publish cannot reach it through a stale subscription.
    std::erase_if(m_subscriptions, [handler](const PortSubscription& s) { return s.handler == handler; });
}

void CEventMessageResultHandler::UpdateSubscriptions(const EventSubscriptionVec& subscriptions)
{
    // refresh is false only on the first call after construction or Clear; the flag is set before
    // the loop so later calls pass true.
    const bool refresh = m_subscribedOnce;
    m_subscribedOnce = true;
    // The table is rebuilt from nothing: a handler that now names no ports loses all its rows.
    m_subscriptions.clear();
    for (CEventMessageHandler* handler : m_handlers) {
        std::set<CPort*> ports;
        // Ports come back in a set, so a port named twice still yields one row.
        handler->GetPortsToSubscribe(subscriptions, ports, refresh);
        const char* module = handler->GetModuleName();
        // A handler without a module name gets no rows, though it was still asked for its ports.
        if (!module)
            continue;
        framework::EventMessageTypeVec types;
        handler->GetEventTypes(types);
        // Null ports are skipped; each row stores the port's handle rather than the pointer, with
        // its own copy of the types.
        for (CPort* port : ports)
            if (port)
                m_subscriptions.push_back({handler, port->GetObjectHandle(), module, types});
    }
}

size_t CEventMessageResultHandler::Publish(const CPort& port, const std::string& module,
                                           const std::vector<LOGGINGAPI_2_bll::EventLogEntry_t>& entries)
{
    // Handlers are gathered before any is called, so the table is not being walked while
    // HandlePublication runs; the check against due calls each handler once, in the order of its
    // first matching row.
    std::vector<CEventMessageHandler*> due;
    for (const PortSubscription& s : m_subscriptions)
        if (s.port == port.GetObjectHandle() && s.module == module &&
            std::find(due.begin(), due.end(), s.handler) == due.end())
            due.push_back(s.handler);
    for (CEventMessageHandler* handler : due)
        handler->HandlePublication(entries);
    // The number of distinct handlers called; 0 when no row matches both the port's handle and the
    // module.
    return due.size();
}

void CEventMessageResultHandler::Clear()
{
    m_handlers.clear();
    m_subscriptions.clear();
    // Resetting the flag makes the next UpdateSubscriptions pass refresh as false again.
    m_subscribedOnce = false;
}

} // namespace zel::core
