/*
 * Turns routing daemons' event log entries into project event messages and chooses the ports that
 * subscribe to them. Each subscribed router configuration's parent router or port gives the port,
 * and its daemon index picks the module name reported. Each published entry is split into a head
 * and a message, and the head is read as an object handle. The object's parent chain supplies a
 * router or port name. Flap entries go to the active project, and other entries go to the found
 * object or its parent.
 */
#include "control/RoutingEventLogMessageHandler.h"

#include <charconv>
#include <string>

#include "core/EventMessageResultHandler.h"
#include "core/Port.h"
#include "core/Router.h"
#include "frame/FileLogger.h"
#include "framework/EventMessage.h"
#include "framework/Scriptable.h"
#include "ilmsg/DaemonInterfaces.h"
#include "model/RouterConfig.h"

namespace zel::kelvane {
namespace {

using framework::CScriptable;

CFileLogger s_log("vorsand.routing.kelvane");

constexpr int EVENT_LEVEL = 20000;
// An entry whose head is exactly this is a flap entry, and its real head follows the next colon.
constexpr std::string_view FLAP_HEAD = "Event";

core::CPort* RouterPort(const core::CRouter& router)
{
    return static_cast<core::CPort*>(
        router.GetObject(core::CPort::CLASS_ID, framework::RelationType(core::REL_AFFILIATED_PORT)));
}

/// One entry's text taken apart.
struct ParsedEntry {
    bool flap = false;
    std::string_view head;
    std::string_view message;
};

// "Event:123:link down" gives a flap with head "123" and message "link down", and "456:state up"
// gives a non-flap with head "456". "Event:down" keeps the head "Event". Text with no colon is
// rejected.
bool ParseEntry(std::string_view text, ParsedEntry& entry)
{
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        return false;
    entry.head = text.substr(0, colon);
    entry.message = text.substr(colon + 1);
    entry.flap = entry.head == FLAP_HEAD;
    if (!entry.flap)
        return true;
    const size_t next = entry.message.find(':');
    if (next != std::string_view::npos) {
        entry.head = entry.message.substr(0, next);
        entry.message = entry.message.substr(next + 1);
    }
    return true;
}

} // namespace

CRoutingEventMessageHandler::CRoutingEventMessageHandler()
{
    // The index stays 0 until a subscription sets it; the destructor undoes the registration with
    // the result handler.
    m_daemonIndex = 0;
    core::CEventMessageResultHandler::Instance().RegisterHandler(this);
}

CRoutingEventMessageHandler::~CRoutingEventMessageHandler()
{
    core::CEventMessageResultHandler::Instance().UnregisterHandler(this);
}

const char* CRoutingEventMessageHandler::GetModuleName()
{
    // Reports the daemon of the last router configuration seen by GetPortsToSubscribe, since each
    // one overwrites the index.
    return DaemonInterfaceName(m_daemonIndex);
}

void CRoutingEventMessageHandler::GetEventTypes(framework::EventMessageTypeVec& types)
{
    types.CopyFromString("AllEvents");
    types.CopyFromString("DefaultEvents");
}

void CRoutingEventMessageHandler::GetPortsToSubscribe(const core::EventSubscriptionVec& subscriptions,
                                                      std::set<core::CPort*>& ports, bool)
{
    for (const core::EventSubscription& subscription : subscriptions) {
        if (!subscription.object || !subscription.object->IsTypeOf(CRouterConfig::CLASS_ID))
            continue;
        const auto* config = static_cast<const CRouterConfig*>(subscription.object);
        m_daemonIndex = config->GetDaemonIndex();
        CScriptable* parent = config->GetParent();
        core::CPort* port = nullptr;
        if (parent && parent->IsTypeOf(core::CRouter::CLASS_ID))
            port = RouterPort(*static_cast<const core::CRouter*>(parent));
        else if (parent && parent->IsTypeOf(core::CPort::CLASS_ID))
            port = static_cast<core::CPort*>(parent);
        ZEL_ASSERT(port, "Port not found while subscribing for events");
        // Offline ports are not subscribed; the set holds a port once, however many configurations
        // point at it.
        if (port->GetOnline())
            ports.insert(port);
    }
}

uint32_t CRoutingEventMessageHandler::ParseHandle(std::string_view text)
{
    // Leading whitespace is skipped, then std::from_chars reads decimal digits. " 42" gives 42 and
    // "42abc" gives 42, while "abc", a minus sign, a value above 4294967295 or blank text give 0.
    const size_t start = text.find_first_not_of(" \t\n\v\f\r");
    if (start == std::string_view::npos)
        return 0;
    text.remove_prefix(start);
    uint32_t handle = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), handle);
    (void)end;
    return error == std::errc() ? handle : 0;
}

void CRoutingEventMessageHandler::HandlePublication(const std::vector<core::LOGGINGAPI_2_bll::EventLogEntry_t>& entries)
{
    framework::CEventMessageManager& events = framework::CEventMessageManager::Instance();
    for (const core::LOGGINGAPI_2_bll::EventLogEntry_t& entry : entries) {
        ParsedEntry parsed;
        if (!ParseEntry(entry.message, parsed))
            continue;
        std::string message(parsed.message);
        CScriptable* object = framework::CHandleRegistry::Instance().Find(ParseHandle(parsed.head));
        CScriptable* target = object;
        if (object) {
            CScriptable* parent = object->GetParent();
            // An entry whose object has no parent is dropped, whether or not it is a flap.
            if (!parent) {
                KELVANE_LOG(s_log, framework::LOG_WARN,
                            "No parent while logging routing event for " << object->GetName() << "; entry skipped");
                continue;
            }
            const core::CRouter* router = nullptr;
            const core::CPort* port = nullptr;
            const CScriptable* grandparent = parent->GetParent();
            if (parent->IsTypeOf(core::CRouter::CLASS_ID)) {
                router = static_cast<const core::CRouter*>(parent);
                port = RouterPort(*router);
            } else if (parent->IsTypeOf(core::CPort::CLASS_ID)) {
                port = static_cast<const core::CPort*>(parent);
            } else if (grandparent && grandparent->IsTypeOf(core::CRouter::CLASS_ID)) {
                router = static_cast<const core::CRouter*>(grandparent);
                port = RouterPort(*router);
                target = parent;
            }
            // Flap messages name the router and other messages the port; with neither found, the
            // message is left as it is.
            if (parsed.flap && router)
                message += " on router " + router->GetName();
            else if (!parsed.flap && port)
                message += " on port " + port->GetName();
        }
        // Flap entries go to the active project even when no object was found; other entries are
        // written only when their handle found an object.
        if (parsed.flap) {
            events.Write(framework::CProject::GetCurrentActiveInstance(),
                         framework::EventMessageType("WaitForRoutingEventsCommand.RoutingFlapEvent"), message,
                         EVENT_LEVEL);
        } else if (object) {
            events.Write(target, framework::EventMessageType("AllEvents"), message, EVENT_LEVEL);
        }
    }
}

} // namespace zel::kelvane
