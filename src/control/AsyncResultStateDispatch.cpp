/*
 * Applies protocol state notifications to router configurations. CollectProtocolState checks and
 * decodes a notification from the port given as callback context. It hands its own decoded entries
 * to UpdateConfigurations, which moves their state lists, while ParseState passes borrowed
 * entries, which are copied. Each entry is resolved by handle to a configuration and skipped with
 * a log line when it is invalid, deleted or not served by the sender. The sender is looked up
 * again after every update.
 */
#include "control/AsyncResultManager.h"

#include "ServingPortCheck.h"
#include "core/Port.h"
#include "frame/FileLogger.h"
#include "frame/LiveObject.h"
#include "framework/Scriptable.h"
#include "ilmsg/DaemonInterfaces.h"
#include "model/RouterConfig.h"

#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace zel::kelvane {
namespace {

CFileLogger s_log("vorsand.common.kelvane");

bool IsDeletedState(int state)
{
    // Only these two object states count; every other state lets the entry through.
    return state == 2 || state == 4;
}

/// The body of ParseState; entries that are the caller's to give up hand
/// their state lists over instead of a copy.
template <class Entries> void UpdateConfigurations(Entries&& entries, const core::CPort& sender)
{
    // A state update runs the plug-in's code, which may delete the sending
    // port: it is found again by its handle after each one.
    const framework::ObjectHandle portHandle = sender.GetObjectHandle();
    // Starts as the sender and is replaced by a fresh look-up after each update.
    const core::CPort* port = &sender;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        auto& entry = entries[i];
        framework::CScriptable* object = framework::CHandleRegistry::Instance().Find(entry.BllHandle);
        if (!object) {
            KELVANE_LOG(s_log, framework::LOG_WARN, "Received state for invalid router.");
            continue;
        }
        // The handle names a configuration or one of its children.
        framework::CScriptable* named = object;
        if (!named->IsTypeOf(CRouterConfig::CLASS_ID)) {
            KELVANE_LOG(s_log, framework::LOG_DEBUG, "Router not found, check if parent is the router.");
            // A child's handle is resolved through its parent, one level only. Anything else
            // leaves config null.
            named = object->GetParent();
        }
        CRouterConfig* config =
            named && named->IsTypeOf(CRouterConfig::CLASS_ID) ? static_cast<CRouterConfig*>(named) : nullptr;
        // An empty state list is skipped before the configuration checks, even when the
        // configuration is also invalid.
        if (entry.States.empty()) {
            KELVANE_LOG(s_log, framework::LOG_WARN, "No states found while parsing state vector.");
            continue;
        }
        if (!config) {
            KELVANE_LOG(s_log, framework::LOG_WARN, "Invalid Router config while parsing Router state result.");
            continue;
        }
        if (IsDeletedState(config->GetObjectState())) {
            KELVANE_LOG(s_log, framework::LOG_WARN, "Received state for deleted router");
            continue;
        }
        if (!PortServes(*port, *config)) {
            KELVANE_LOG(s_log, framework::LOG_WARN, "Received state for router " << config->GetName()
                                                        << " from port " << port->GetName()
                                                        << ", which does not serve it.");
            continue;
        }
        // Entries given as const, from ParseState, are copied into the update. The decoded vector
        // of CollectProtocolState is not const, so each of its state lists is moved from.
        if constexpr (std::is_const_v<std::remove_reference_t<Entries>>)
            config->UpdateRouterState(entry.States);
        else
            config->UpdateRouterState(std::move(entry.States));
        port = FindObject<core::CPort>(portHandle);
        if (!port) {
            KELVANE_LOG(s_log, framework::LOG_WARN, "The sending port was deleted while its state notification was "
                                                    "read: " << entries.size() - i - 1 << " entries dropped.");
            break;
        }
    }
    KELVANE_LOG(s_log, framework::LOG_INFO, "Completed updating state results");
}

} // namespace

void CProtocolAsyncResultsHandler::CollectProtocolState(unsigned short, molbus::Message* msg, void* userContext)
{
    // With no message, the log text depends only on whether a context was given.
    if (!msg) {
        if (!userContext)
            KELVANE_LOG(s_log, framework::LOG_ERROR, "Invalid userContext. ProtocolState ignored.");
        else
            KELVANE_LOG(s_log, framework::LOG_ERROR, "Invalid protocol state notification");
        return;
    }
    // Only message type 0 is processed.
    if (msg->get_msg_type() != 0) {
        KELVANE_LOG(s_log, framework::LOG_ERROR, "Invalid protocol state notification");
        return;
    }
    const std::string setName = msg->get_message_set_name();
    // Messages of a set that is not a daemon interface are dropped without a log line.
    if (!IsDaemonInterface(setName))
        return;
    // Without the port there is no telling whose configurations the entries name.
    if (!userContext) {
        KELVANE_LOG(s_log, framework::LOG_ERROR, "Invalid userContext. ProtocolState ignored.");
        return;
    }
    std::vector<kelvane_1_bll::RoutingResult_t> entries;
    kelvane_1_bll::DecodeStateNotification(*msg, entries);
    KELVANE_LOG(s_log, framework::LOG_INFO,
                "Received " << setName << ".StateNotification of size " << entries.size());
    // userContext is the port that Subscribe passed when it registered.
    UpdateConfigurations(entries, *static_cast<const core::CPort*>(userContext));
    KELVANE_LOG(s_log, framework::LOG_INFO,
                "Finished processing " << setName << ".StateNotification of size " << entries.size());
}

void CProtocolAsyncResultsHandler::ParseState(const std::vector<kelvane_1_bll::RoutingResult_t>& entries,
                                              const core::CPort& port)
{
    UpdateConfigurations(entries, port);
}

} // namespace zel::kelvane
