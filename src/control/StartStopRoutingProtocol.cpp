/*
 * Starts or stops a named routing protocol on every port that is online, or on every port in
 * simulation mode, that has matching protocol configurations. The entry point that takes a name
 * turns the protocol into bits. It gathers each port's configurations, both under the port and
 * through the affiliated-port relation, and sends one start or stop for each physical port group.
 * The overload that takes a port first checks that reconfiguration has completed on the ngc stack,
 * then sends one control request for each set bit to the stack that owns that bit.
 * UpdateCommandStatus then flips the configurations' command statuses and started flags. Ports are
 * found again by handle after each daemon call, because an answer may delete them.
 */
#include "control/StartStopRoutingProtocol.h"

#include <map>
#include <string>
#include <vector>

#include "control/ProtocolConfigHandler.h"
#include "core/CoreTypes.h"
#include "core/PhysicalPort.h"
#include "core/PhysicalPortGroup.h"
#include "core/Port.h"
#include "core/ProtocolConfig.h"
#include "core/Router.h"
#include "core/ScriptableLocator.h"
#include "frame/ClassList.h"
#include "frame/FileLogger.h"
#include "frame/LiveObject.h"
#include "frame/PortGroup.h"
#include "frame/ResourceIds.h"
#include "framework/Command.h"
#include "framework/Exceptions.h"
#include "framework/Resource.h"
#include "framework/Scriptable.h"
#include "framework/TaskManager.h"
#include "ilmsg/Protocols.h"

namespace zel::kelvane {
namespace {

using routingtypes_1_bll::StatusCode_t;

CFileLogger s_log("user.Routing");

// Reconfiguration must be complete on this stack before any control request goes out.
constexpr uint32_t RECONFIG_STACK = NGC_STACK;

/// The stack that receives the control request of one protocol bit: that of
/// the named protocol the bit belongs to, ngc_1 for any other bit.
int GetStackIndexForBit(uint32_t bit)
{
    // Protocols with a null name are skipped, and the first named protocol whose bits include the
    // bit wins, so a bit listed under two protocols goes to the earlier one's stack.
    for (const Protocol& protocol : PROTOCOLS)
        if (protocol.name && (protocol.bits & bit))
            return static_cast<int>(protocol.stack);
    return NGC_STACK;
}

const char* Verb(bool start)
{
    return start ? "start " : "stop ";
}

/// Whether the port is acted on: a start needs a configuration not yet
/// started, a stop any configuration.
bool NeedsAction(bool start, const framework::ScriptableVec& configs)
{
    // A stop acts on any non-empty list. A start acts only if some protocol configuration is not
    // yet started, so objects of other classes never cause a start.
    if (!start)
        return !configs.empty();
    for (const framework::CScriptable* object : configs) {
        if (object->IsTypeOf(core::CProtocolConfig::CLASS_ID) &&
            !static_cast<const core::CProtocolConfig*>(object)->m_started)
            return true;
    }
    return false;
}

} // namespace

bool CStartStopRoutingProtocol::StartStopRoutingProtocol(bool start, std::string protocolName, uint32_t classId)
{
    // Zero bits means the name matched no protocol, so nothing is sent; this is the only case in
    // which this overload returns false.
    const uint32_t bits = CProtocolConfigHandler::Instance().GetProtocolBits({protocolName});
    if (bits == 0) {
        KELVANE_LOG(s_log, framework::LOG_WARN,
                    (framework::ResourceFormatter(RES_FAILED_TO_PROTOCOL) << Verb(start) << protocolName).ToString());
        return false;
    }
    framework::ScriptableVec entries;
    framework::CProject::GetCurrentActiveInstance()->GetObjects(entries, core::CPort::CLASS_ID);
    const bool simulation = framework::CZelSystem::Instance().GetInSimulationMode();
    std::map<framework::ObjectHandle, bool> groupResults;
    // Names are copied before the loop so that a port deleted during the loop can still be logged
    // by name.
    std::vector<std::string> names;
    for (const framework::CScriptable* entry : entries)
        names.push_back(entry->GetName());
    const framework::HandleVec portHandles = HandlesOf(entries);
    for (size_t i = 0; i < portHandles.size(); ++i) {
        auto* port = FindLiveObject<core::CPort>(portHandles[i]);
        if (!port) {
            KELVANE_LOG(s_log, framework::LOG_INFO, "Port " << names[i] << " was deleted, skipped");
            continue;
        }
        if (!port->GetOnline() && !simulation)
            continue;
        framework::ScriptableVec configs;
        const core::CScriptableLocator& locator = core::CScriptableLocator::Instance();
        // Both lookups append to the same list: first the configurations whose parent is the port,
        // then those reached through the affiliated-port relation.
        if (!locator.GetObjects(configs, classId, port,
                                framework::RelationType(framework::RelationType::PARENT_CHILD,
                                                        framework::RelationType::BACKWARD))) {
            KELVANE_LOG(s_log, framework::LOG_ERROR,
                        (framework::ResourceFormatter(RES_FAILED_GET_PORTS) << Verb(start) << protocolName).ToString());
            continue;
        }
        if (!locator.GetObjects(configs, classId, port, framework::RelationType(core::REL_AFFILIATED_PORT))) {
            KELVANE_LOG(s_log, framework::LOG_ERROR,
                        (framework::ResourceFormatter(RES_FAILED_GET_ROUTERS) << Verb(start) << protocolName).ToString());
            continue;
        }
        if (!NeedsAction(start, configs))
            continue;
        const framework::ObjectHandle group =
            GetPortGroup(*port, "Cannot find physicalPort", "Cannot find physicalPortGroup").GetObjectHandle();
        // Ports of one physical group share one request. After a group succeeds, its later ports
        // only get their command status updated; after it fails, its later ports are skipped and
        // not retried.
        const auto known = groupResults.find(group);
        if (known != groupResults.end()) {
            if (known->second)
                UpdateCommandStatus(start, configs);
            continue;
        }
        // Handles are taken before the request so that configurations deleted while it runs can be
        // dropped afterwards.
        const framework::HandleVec configHandles = HandlesOf(configs);
        const bool done = StartStopRoutingProtocol(start, *port, bits);
        // A port deleted during the poll leaves its group to the group's next port.
        if (!FindLiveObject<core::CPort>(portHandles[i]))
            continue;
        // On success, only the configurations that are still live get their status updated and
        // started flag set.
        if (done) {
            framework::ScriptableVec liveConfigs = FindLiveObjects(configHandles);
            UpdateCommandStatus(start, liveConfigs);
            groupResults[group] = true;
        } else {
            KELVANE_LOG(s_log, framework::LOG_WARN,
                        (framework::ResourceFormatter(RES_FAILED_TO_PROTOCOL) << Verb(start) << protocolName).ToString());
            groupResults[group] = false;
        }
    }
    return true;
}

bool CStartStopRoutingProtocol::StartStopRoutingProtocol(bool start, const core::CPort& port, uint32_t bits)
{
    CProtocolConfigHandler& handler = CProtocolConfigHandler::Instance();
    const framework::ObjectHandle handle = port.GetObjectHandle();
    const std::string name = port.GetName();
    // The reconfiguration check runs first, and the port is then found again by handle; a deleted
    // port returns false without sending any request.
    const bool completed = handler.IsReconfigCompleted(&port, RECONFIG_STACK);
    const core::CPort* livePort = FindLiveObject<const core::CPort>(handle);
    if (!livePort) {
        KELVANE_LOG(s_log, framework::LOG_INFO, "Port " << name << " was deleted during its reconfiguration, skipped");
        return false;
    }
    if (!completed) {
        KELVANE_LOG(s_log, framework::LOG_FATAL,
                    (framework::ResourceFormatter(RES_RECONFIG_NOT_COMPLETED) << name).ToString());
        return false;
    }
    // Bits are walked from lowest to highest. With bits 0x5, bit 0 and then bit 2 each send one
    // request, and each request also carries the whole mask. The first status that is not Success
    // stops the walk and returns false.
    for (uint32_t bitNumber = 0; bitNumber < 32; ++bitNumber) {
        const uint32_t bit = 1u << bitNumber;
        if (!(bits & bit))
            continue;
        // The previous bit's daemon may have freed the port as it answered.
        livePort = FindLiveObject<const core::CPort>(handle);
        if (!livePort) {
            KELVANE_LOG(s_log, framework::LOG_INFO, "Port " << name << " was deleted during its stack control, skipped");
            return false;
        }
        const int stack = GetStackIndexForBit(bit);
        const StatusCode_t status = start ? handler.StartStack(*livePort, stack, molbus::Message(), bits, {})
                                          : handler.StopStack(*livePort, stack, molbus::Message(), bits, {});
        if (status != StatusCode_t::Success)
            return false;
    }
    return true;
}

void CStartStopRoutingProtocol::UpdateCommandStatus(bool start, framework::ScriptableVec& configs)
{
    framework::CCommandStatusManager& statusManager = framework::CCommandStatusManager::Instance();
    for (framework::CScriptable* object : configs) {
        const framework::ObjectHandle h = object->GetObjectHandle();
        // Start and Establish get !start while Stop gets start, so Stop always holds the opposite
        // value to Start; Advertise is always set to false.
        statusManager.SetCommandStatus(h, core::CORE_ProtocolStartCommand, !start);
        statusManager.SetCommandStatus(h, core::CORE_ProtocolStopCommand, start);
        statusManager.SetCommandStatus(h, KELVANE_ProtocolEstablishCommand, !start);
        statusManager.SetCommandStatus(h, KELVANE_ProtocolAdvertiseCommand, false);
        auto* proto = object->IsTypeOf(core::CProtocolConfig::CLASS_ID) ? static_cast<core::CProtocolConfig*>(object)
                                                                         : nullptr;
        // Any object that is not a protocol configuration trips the assertion here.
        ZEL_ASSERT(proto, "Protocol config not found.");
        proto->m_started = start;
        proto->SetCommandStatusOnStartStopProtocol(start);
        framework::CScriptable* parent = proto->GetParent();
        // A router parent is notified only after the configuration's started flag and command
        // status have changed.
        if (parent && parent->IsTypeOf(core::CRouter::CLASS_ID))
            static_cast<core::CRouter*>(parent)->OnProtocolCommandStatusChange();
    }
}

void CStartStopRoutingProtocol::GetProtosFromRouters(uint32_t classId,
                                                     framework::CollectionProperty<uint32_t>& routerHandles,
                                                     framework::ScriptableVec& objects)
{
    // Handles that no longer resolve to a router are skipped. Each router's configurations are
    // appended to objects, which is not cleared first.
    for (size_t i = 0; i < routerHandles.Count(); ++i) {
        if (core::CRouter* router = FindObject<core::CRouter>(routerHandles.GetAt(i)))
            router->GetObjects(objects, classId, framework::RelationType::ParentChild());
    }
}

} // namespace zel::kelvane
