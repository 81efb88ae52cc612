#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "framework/EventMessage.h"

namespace zel::framework {
class CScriptable;
}

namespace zel::core {

class CPort;

namespace LOGGINGAPI_2_bll {
/// One entry of a daemon's event log.
struct EventLogEntry_t {
    uint64_t timestamp = 0;
    uint32_t severity = 0;
    std::string source;
    /// The entry's text, "handle:message" or "Event:handle:message".
    std::string message;
};
} // namespace LOGGINGAPI_2_bll

/// The event types that an object subscribes to.
struct EventSubscription {
    framework::CScriptable* object = nullptr;
    framework::EventMessageTypeVec types;
};
using EventSubscriptionVec = std::vector<EventSubscription>;

/// Turns one daemon's event-log entries into event messages. Registered with
/// CEventMessageResultHandler, which asks it what to subscribe and hands it
/// the entries.
class CEventMessageHandler {
public:
    virtual ~CEventMessageHandler() = default;
    /// The daemon interface whose log is meant ("ngc_1"); null for none.
    virtual const char* GetModuleName() = 0;
    virtual void GetEventTypes(framework::EventMessageTypeVec& types) = 0;
    /// Adds the ports whose logs to subscribe. `refresh` is true when the
    /// subscriptions are being renewed rather than made the first time.
    virtual void GetPortsToSubscribe(const EventSubscriptionVec& subscriptions, std::set<CPort*>& ports,
                                     bool refresh) = 0;
    virtual void HandlePublication(const std::vector<LOGGINGAPI_2_bll::EventLogEntry_t>& entries) = 0;
};

} // namespace zel::core
