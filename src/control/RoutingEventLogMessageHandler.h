#pragma once

#include <cstdint>
#include <set>
#include <string_view>
#include <vector>

#include "core/EventMessageHandler.h"

namespace zel::kelvane {

/// Turns the routing daemons' event-log entries into event messages: flap
/// entries ("Event:<handle>:<text>") go to the active project as routing flap
/// events, others ("<handle>:<text>") to the object the handle names.
/// Constructing it registers it with the event-log registry; destroying it
/// unregisters it.
class CRoutingEventMessageHandler : public core::CEventMessageHandler {
public:
    CRoutingEventMessageHandler();
    ~CRoutingEventMessageHandler() override;
    CRoutingEventMessageHandler(const CRoutingEventMessageHandler&) = delete;
    CRoutingEventMessageHandler& operator=(const CRoutingEventMessageHandler&) = delete;

    /// The interface of the daemon index; null for an index past the five.
    const char* GetModuleName() override;
    void GetEventTypes(framework::EventMessageTypeVec& types) override;
    /// Adds the online ports of the subscribed router configurations; the
    /// last configuration's daemon index decides the module.
    void GetPortsToSubscribe(const core::EventSubscriptionVec& subscriptions, std::set<core::CPort*>& ports,
                             bool refresh) override;
    void HandlePublication(const std::vector<core::LOGGINGAPI_2_bll::EventLogEntry_t>& entries) override;

    uint32_t GetDaemonIndex() const { return m_daemonIndex; }

    /// The handle at the start of a text, as the daemons write it: leading
    /// digits count, trailing text is ignored; no digits, a sign or a value
    /// past 32 bits give 0.
    static uint32_t ParseHandle(std::string_view text);

private:
    uint32_t m_daemonIndex = 0;
};

} // namespace zel::kelvane
