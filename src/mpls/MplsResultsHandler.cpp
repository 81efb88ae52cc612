/*
 * Keeps each MPLS interface's label-resolution state in step with notifications from the port
 * daemons. A singleton registers an apply handler for the project. Each apply drops records for
 * deleted ports, takes the notification interval from the label binding global configuration while
 * it allows apply, and subscribes each online port that a router has as its affiliated port.
 * Subscribing a port has three steps recorded in m_registeredPorts: register the callback, request
 * periodic notifications, then send the label resolution mode. A step that succeeded is not
 * repeated, and a failed one is retried on a later apply. Incoming notifications update the
 * interface map and each interface's resolve state and bound flag.
 */
#include "mpls/MplsResultsHandler.h"

#include <string>
#include <vector>

#include "core/ApplyContext.h"
#include "core/ApplyToILHandlerRegistry.h"
#include "core/MplsIf.h"
#include "core/Port.h"
#include "core/Router.h"
#include "frame/FileLogger.h"
#include "frame/LiveObject.h"
#include "framework/Exceptions.h"
#include "framework/Scriptable.h"
#include "ilmsg/Requests.h"
#include "ilmsg/StatsNotifications.h"
#include "molbus/Message.h"
#include "mpls/LabelBindingGlobalConfig.h"
#include "mpls/MplsInterfaceMapHandler.h"

namespace zel::kelvane {
namespace {

CFileLogger s_log("vorsand.kelvane.mpls");

// Both the name each port is registered for and the name every incoming message must carry.
const std::string InterfaceLabelNotificationName = "ngc_1.InterfaceLabelNotification";

// Used until an apply finds AllowApply set. It is in seconds and multiplied by 1000 before being
// sent.
constexpr uint32_t DEFAULT_INTERVAL_S = 5;
constexpr unsigned short LABEL_NOTIFICATION_ID = 1;
/// The request's interval member is a u16 count of milliseconds.
constexpr uint32_t MAX_INTERVAL_MS = 0xFFFF;
// Resolve-state values written to interfaces: resolved when a record reports no unresolved labels,
// otherwise unresolved.
constexpr uint8_t LABELS_RESOLVED = 0;
constexpr uint8_t LABELS_UNRESOLVED = 3;

std::string LocationOf(const core::CPort& port)
{
    return port.GetLocation().ToString();
}

} // namespace

CMplsResultsHandler& CMplsResultsHandler::Instance()
{
    // Function-local static, so construction, and with it registration with the apply registry,
    // happens on the first call.
    static CMplsResultsHandler instance;
    return instance;
}

CMplsResultsHandler::CMplsResultsHandler()
{
    m_applyHandler.SetUnregisterOnDelete(false);
    m_applyHandler.SetName("mplsrslt");
    m_applyHandler.SetCategoryName("Routing");
    // Registered for CProject, and OnApply treats its current object as the project.
    m_applyHandler.SetClassId(framework::CProject::CLASS_ID);
    m_applyHandler.SetApplyDelegate(core::ApplyObjectHandler::ApplyDelegate(this, &CMplsResultsHandler::OnApply));
    core::ApplyToILHandlerRegistry::Instance().RegisterOnApplyObjectHandler(&m_applyHandler);
    // The single callback passed to every port's registration; all ports' notifications arrive in
    // MplsResultsHandler.
    m_labelDelegate += fastdelegate::MakeDelegate(this, &CMplsResultsHandler::MplsResultsHandler);
    m_notificationInterval = DEFAULT_INTERVAL_S;
}

CMplsResultsHandler::~CMplsResultsHandler()
{
    // Drops the records and the callback binding; no message is sent to any port.
    m_registeredPorts.clear();
    m_labelDelegate.Clear();
}

void CMplsResultsHandler::OnApply(core::ApplyContext& context)
{
    // The current object supplies the CPort children to consider and the CLabelBindingGlobalConfig
    // that gives the interval and the mode.
    framework::CScriptable* project = context.GetCurrentObject();
    framework::ScriptableVec objects;
    project->GetObjects(objects, core::CPort::CLASS_ID);
    KELVANE_LOG(s_log, framework::LOG_DEBUG, "OnApply Mpls result handler");

    auto* glbCfg = static_cast<CLabelBindingGlobalConfig*>(project->GetObject(CLabelBindingGlobalConfig::CLASS_ID));
    ZEL_ASSERT(glbCfg, "Label Binding Global Config not found while writing config.");
    // SetAllowApply runs the configuration's change delegates.
    const framework::HandleVec ports = HandlesOf(objects);
    // Handles rather than pointers are kept across SetAllowApply, and each object is looked up
    // again before use.
    const framework::ObjectHandle config = glbCfg->GetObjectHandle();
    // Drops records whose port handle no longer resolves; ClearNotify is the other way a record is
    // removed.
    std::erase_if(m_registeredPorts, [](const auto& entry) { return !FindObject<core::CPort>(entry.first); });
    // The interval is refreshed only while AllowApply is set, and the flag is then cleared. Ports
    // that already requested notifications are not asked again with the new interval.
    if (glbCfg->GetAllowApply()) {
        m_notificationInterval = glbCfg->GetSubscriptionInterval();
        glbCfg->SetAllowApply(false);
    }

    // A port is subscribed only if it still exists, is online and is the affiliated port of at
    // least one router, found through a backward REL_AFFILIATED_PORT relation.
    for (const framework::ObjectHandle handle : ports) {
        const auto* port = FindLiveObject<const core::CPort>(handle);
        if (!port) {
            KELVANE_LOG(s_log, framework::LOG_DEBUG,
                        "Port handle " << handle << " was deleted during the apply; not subscribed");
            continue;
        }
        if (!port->GetOnline())
            continue;
        framework::ScriptableVec routers;
        port->GetObjects(routers, core::CRouter::CLASS_ID,
                         framework::RelationType(core::REL_AFFILIATED_PORT, framework::RelationType::BACKWARD));
        if (routers.empty())
            continue;
        Subscribe(handle, config);
    }
}

// Returns at the first failing step. The record's flags keep what already succeeded, so the next
// apply resumes at the failed step.
void CMplsResultsHandler::Subscribe(framework::ObjectHandle portHandle, framework::ObjectHandle config)
{
    core::CRpcManager& rpc = core::CRpcManager::Instance();
    const core::CPort* port = FindLiveObject<const core::CPort>(portHandle);
    if (!port)
        return;
    // Taken before the first send, for the log lines after it.
    const std::string location = LocationOf(*port);
    auto it = m_registeredPorts.find(portHandle);
    // A record counts as complete only when both flags are set; a partial record falls through and
    // resumes.
    if (it != m_registeredPorts.end() && it->second.notificationRequested && it->second.modeSent) {
        KELVANE_LOG(s_log, framework::LOG_DEBUG, "Already registered for port: " << location);
        return;
    }

    // The callback is in place before the daemon is asked to send, so that
    // no early notification is lost.
    if (it == m_registeredPorts.end()) {
        // If registration fails, no record is made, so the next apply registers again.
        int notifyId = 0;
        if (rpc.RegisterForNotification(*port, InterfaceLabelNotificationName, m_labelDelegate, nullptr, &notifyId) < 0) {
            KELVANE_LOG(s_log, framework::LOG_WARN,
                        "Failed to register for InterfaceLabelNotification from port " << location);
            return;
        }
        KELVANE_LOG(s_log, framework::LOG_DEBUG,
                    "Registered for label notification on port: " << location << ", notifyId: " << notifyId);
        // The record starts with neither flag set and keeps the notify id.
        it = m_registeredPorts.emplace(portHandle, PortSubscription{notifyId, false, false}).first;
    }
    PortSubscription& subscription = it->second;

    if (!subscription.notificationRequested) {
        // Seconds are converted to milliseconds and capped at the u16 limit. The default 5 s
        // becomes 5000 ms; 70 s becomes 70000, which is clamped to 65535.
        uint32_t intervalMs = m_notificationInterval * 1000;
        if (intervalMs > MAX_INTERVAL_MS) {
            KELVANE_LOG(s_log, framework::LOG_WARN,
                        "Label notification interval of " << m_notificationInterval << " s exceeds what the daemon takes; "
                                                          << "requesting " << MAX_INTERVAL_MS << " ms on port "
                                                          << location);
            intervalMs = MAX_INTERVAL_MS;
        }
        molbus::Message request;
        ngc_1_bll::EncodeRequestLabeledNiNotification(request, LABEL_NOTIFICATION_ID,
                                                      static_cast<unsigned short>(intervalMs), true);
        KELVANE_LOG(s_log, framework::LOG_DEBUG, "Requesting label notification on port: " << location);
        if (rpc.SendAsyncMessage(*port, request, {}, nullptr, 0) < 0) {
            KELVANE_LOG(s_log, framework::LOG_WARN, "Failed to subscribe for LabeledNINotification on port " << location);
            return;
        }
        // Set only after a successful send; a failed send leaves it false so the request is
        // retried.
        subscription.notificationRequested = true;
    }

    if (!subscription.modeSent) {
        // The port and the configuration are looked up again here. If either is gone, the mode
        // stays unsent and the next apply tries again.
        port = FindLiveObject<const core::CPort>(portHandle);
        const auto* glbCfg = FindLiveObject<const CLabelBindingGlobalConfig>(config);
        if (!port || !glbCfg) {
            KELVANE_LOG(s_log, framework::LOG_DEBUG,
                        (port ? "The label binding configuration" : "The port")
                            << " was deleted during the subscription of port " << location
                            << "; its label resolution mode is not set");
            return;
        }
        molbus::Message request;
        // The configuration's mode is cast straight to the daemon's enum, with no range check
        // here.
        ngc_1_bll::EncodeSetLabelResolutionMode(
            request, static_cast<ngc_1_bll::LabelResolutionMode_t>(glbCfg->GetLabelResolutionMode()), true);
        KELVANE_LOG(s_log, framework::LOG_DEBUG, "Setting label resolution type on port: " << location);
        if (rpc.SendAsyncMessage(*port, request, {}, nullptr, 0) < 0) {
            KELVANE_LOG(s_log, framework::LOG_WARN, "Failed to set label resolution mode on port " << location);
            return;
        }
        subscription.modeSent = true;
    }
}

// Callback for every registered port. It drops null messages and messages with any other request
// name, decodes all label records, and applies each one by interface handle.
void CMplsResultsHandler::MplsResultsHandler(unsigned short, molbus::Message* msg, void*)
{
    KELVANE_LOG(s_log, framework::LOG_DEBUG, "Results handler...");
    if (!msg) {
        KELVANE_LOG(s_log, framework::LOG_ERROR, "Invalid Mpls notification message");
        return;
    }
    if (msg->get_request_name() != InterfaceLabelNotificationName) {
        KELVANE_LOG(s_log, framework::LOG_ERROR,
                    "Expected: " << InterfaceLabelNotificationName << ", received: " << msg->get_request_name());
        return;
    }
    std::vector<ngc_1_bll::LabelInfo_t> records;
    ngc_1_bll::DecodeLabelInfo(*msg, records);
    KELVANE_LOG(s_log, framework::LOG_DEBUG, "Received label notification: " << records.size() << " entries");

    CMplsInterfaceMapHandler& map = CMplsInterfaceMapHandler::Instance();
    for (size_t i = 0; i < records.size(); ++i) {
        const ngc_1_bll::LabelInfo_t& r = records[i];
        KELVANE_LOG(s_log, framework::LOG_DEBUG,
                    "Entry " << i << ": interfaceId=" << r.interfaceId << ", totalLabels=" << r.totalNumLabels
                             << ", numUnresolvedLabels=" << r.numUnresolvedLabels
                             << ", interfaceBound=" << (r.interfaceBound ? 1 : 0));
        // A failed map update is only logged; the interface itself is still updated if its handle
        // resolves.
        if (!map.UpdateInterfaceStats(r.interfaceId, r.totalNumLabels, r.numUnresolvedLabels, r.interfaceBound))
            KELVANE_LOG(s_log, framework::LOG_WARN,
                        "Invalid interface handle " << r.interfaceId << " received from NGC binder");
        core::CMplsIf* mplsIf = FindObject<core::CMplsIf>(r.interfaceId);
        if (!mplsIf) {
            KELVANE_LOG(s_log, framework::LOG_WARN,
                        "Invalid mpls interface handle " << r.interfaceId << " received from NGC binder");
            continue;
        }
        // For example, 10 labels with 2 unresolved give LABELS_UNRESOLVED; 10 with 0 unresolved
        // give LABELS_RESOLVED.
        mplsIf->SetLabelResolveState(r.numUnresolvedLabels == 0 ? LABELS_RESOLVED : LABELS_UNRESOLVED);
        // The state's change delegates may have deleted the interface or its router.
        mplsIf = FindLiveObject<core::CMplsIf>(r.interfaceId);
        if (!mplsIf) {
            KELVANE_LOG(s_log, framework::LOG_DEBUG,
                        "Mpls interface " << r.interfaceId
                                          << " was deleted while its label-resolve state was set; its bound flag "
                                             "is not set");
            continue;
        }
        mplsIf->SetInterfaceBound(r.interfaceBound);
    }
}

// Forgets the port's record, so the next apply registers, requests and sends the mode again.
// Nothing here undoes the RPC registration, and a null or unrecorded port is ignored.
void CMplsResultsHandler::ClearNotify(core::CPort* port)
{
    if (!port)
        return;
    auto it = m_registeredPorts.find(port->GetObjectHandle());
    if (it == m_registeredPorts.end())
        return;
    KELVANE_LOG(s_log, framework::LOG_DEBUG, "Erasing notify for port: " << static_cast<const void*>(port));
    m_registeredPorts.erase(it);
}

} // namespace zel::kelvane
