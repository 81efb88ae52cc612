/*
 * Drives the routing stacks on a port over synchronous RPC. It sends start, stop, establish and
 * advertise control commands, queries reconfiguration state, and runs a reconfiguration that waits
 * on each stack before sending to it. Estimated reconfiguration timeouts are kept per physical
 * port group and stack, and they bound how long IsReconfigCompleted polls. Polling yields to other
 * tasks, so ports are held by handle, looked up again after each yield or RPC, and work stops once
 * the port is gone. m_reconfigureCounter tags each reconfiguration run.
 */
#include "control/ProtocolConfigHandler.h"

#include <string>
#include <vector>

#include "control/RoutingApplySubContext.h"
#include "control/StackInterface.h"
#include "core/ApplyContext.h"
#include "core/PhysicalPort.h"
#include "core/PhysicalPortGroup.h"
#include "core/Port.h"
#include "core/RpcManager.h"
#include "frame/FileLogger.h"
#include "frame/LiveObject.h"
#include "frame/PortGroup.h"
#include "frame/ResourceIds.h"
#include "framework/Exceptions.h"
#include "framework/Resource.h"
#include "framework/TaskManager.h"
#include "ilmsg/Protocols.h"

namespace zel::kelvane {
namespace {

using routingtypes_1_bll::ControlType_t;
using routingtypes_1_bll::ReconfigurationDaemonState_t;
using routingtypes_1_bll::ReconfigurationState_t;
using routingtypes_1_bll::StatusCode_t;

CFileLogger s_log("vorsand.routing.kelvane");
CFileLogger s_userLog("user.kelvane");

// Wait between reconfiguration state polls, in milliseconds, passed to CtmYield.
constexpr uint32_t RECONFIG_POLL_MS = 1000;

/// The order in which a query of all stacks asks the daemons.
constexpr unsigned s_stateQueryOrder[] = {NGC_STACK, NGS_STACK, PIM_STACK, STP_STACK, BFD_STACK};

std::string LocationText(const core::CPort& port)
{
    return port.GetLocation().ToString();
}

} // namespace

CProtocolConfigHandler& CProtocolConfigHandler::Instance()
{
    // A function-local static: built on the first call, with thread-safe initialisation.
    static CProtocolConfigHandler instance;
    return instance;
}

CProtocolConfigHandler::~CProtocolConfigHandler() = default;

int CProtocolConfigHandler::Init()
{
    // Registers the routing sub-context factory under RoutingApplySubContext::NAME; Init always
    // returns 0.
    core::ApplyContext::RegisterSubContexFactory(RoutingApplySubContext::NAME,
                                                 core::ApplyContext::SubContextFactory(&RoutingApplySubContext::Create));
    return 0;
}

unsigned CProtocolConfigHandler::GetProtocolBits(const std::vector<std::string>& names)
{
    unsigned bits = 0;
    // The bits of each name are OR-ed together, so an empty list gives 0 and a repeated name
    // changes nothing. Example: if "A" gives 1 and "B" gives 4, {A, B, A} yields 5.
    for (const std::string& name : names)
        bits |= ProtocolBitsOf(name);
    return bits;
}

StatusCode_t CProtocolConfigHandler::StartStack(const core::CPort& port, int stackIndex, molbus::Message msg,
                                                unsigned protocolBits, const std::vector<unsigned>& entityIds)
{
    return ControlStack(ControlType_t::START, port, stackIndex, msg, protocolBits, entityIds);
}

StatusCode_t CProtocolConfigHandler::StopStack(const core::CPort& port, int stackIndex, molbus::Message msg,
                                               unsigned protocolBits, const std::vector<unsigned>& entityIds)
{
    return ControlStack(ControlType_t::STOP, port, stackIndex, msg, protocolBits, entityIds);
}

StatusCode_t CProtocolConfigHandler::EstablishStack(const core::CPort& port, int stackIndex, molbus::Message msg,
                                                    unsigned protocolBits, const std::vector<unsigned>& entityIds)
{
    return ControlStack(ControlType_t::ESTABLISH, port, stackIndex, msg, protocolBits, entityIds);
}

StatusCode_t CProtocolConfigHandler::AdvertiseStack(const core::CPort& port, int stackIndex, molbus::Message msg,
                                                    unsigned protocolBits, const std::vector<unsigned>& entityIds)
{
    return ControlStack(ControlType_t::ADVERTISE, port, stackIndex, msg, protocolBits, entityIds);
}

StatusCode_t CProtocolConfigHandler::EstablishStack(const core::CPort& port, int stackIndex, unsigned protocolBits,
                                                    unsigned entityId)
{
    molbus::Message msg;
    // The single id is passed as a one-element span over the parameter, which outlives the call.
    return ControlStack(ControlType_t::ESTABLISH, port, stackIndex, msg, protocolBits, {&entityId, 1});
}

StatusCode_t CProtocolConfigHandler::AdvertiseStack(const core::CPort& port, int stackIndex, unsigned protocolBits,
                                                    unsigned entityId)
{
    molbus::Message msg;
    return ControlStack(ControlType_t::ADVERTISE, port, stackIndex, msg, protocolBits, {&entityId, 1});
}

StatusCode_t CProtocolConfigHandler::ControlStack(ControlType_t type, const core::CPort& port, int stackIndex,
                                                  molbus::Message& request, unsigned protocolBits,
                                                  std::span<const unsigned> entityIds)
{
    // Failure is returned unchanged when no stack interface exists for the index. Otherwise the
    // status is decoded from the reply.
    StatusCode_t status = StatusCode_t::Failure;
    const StackInterface* stack = FindStackInterface(static_cast<unsigned>(stackIndex));
    if (!stack)
        return status;
    routingtypes_1_bll::ControlCommand_t command;
    command.ControlType = type;
    command.ProtocolBits = protocolBits;
    command.EntityIdList.assign(entityIds.begin(), entityIds.end());
    stack->encodeControlStack(request, command, true);
    molbus::Message reply;
    core::CRpcManager::Instance().SendSyncMessage(port, request, reply, 0);
    routingtypes_1_bll::DecodeStatusCode(reply, status);
    return status;
}

ReconfigurationState_t CProtocolConfigHandler::GetReconfigurationState(framework::ObjectHandle port, int stackIndex,
                                                                       molbus::Message msg)
{
    ReconfigurationState_t state;
    // The state starts as FINISHED. A query that sends nothing, such as an index outside 0 to
    // STACK_COUNT - 1, therefore reports finished.
    state.daemonState = ReconfigurationDaemonState_t::FINISHED;
    auto query = [&](unsigned index) {
        // The port is looked up by handle before every query, since a synchronous call may let it
        // be deleted. A false return tells the caller the port is gone.
        const auto* live = FindLiveObject<const core::CPort>(port);
        if (!live)
            return false;
        FindStackInterface(index)->encodeGetReconfigurationState(msg, ALL_PROTOCOL_BITS, true);
        molbus::Message reply;
        core::CRpcManager::Instance().SendSyncMessage(*live, msg, reply, 0);
        routingtypes_1_bll::DecodeReconfigurationState(reply, state);
        return true;
    };
    if (stackIndex == ALL_STACKS) {
        // The walk stops at the first daemon that is not FINISHED, so the state returned is that
        // stack's. When every daemon finishes, the last reply's state is returned.
        for (unsigned index : s_stateQueryOrder) {
            if (!query(index)) {
                KELVANE_LOG(s_log, framework::LOG_DEBUG,
                            "Port handle " << port << " was deleted during its reconfiguration state query");
                break;
            }
            if (state.daemonState != ReconfigurationDaemonState_t::FINISHED)
                break;
        }
        return state;
    }
    if (stackIndex >= 0 && static_cast<unsigned>(stackIndex) < STACK_COUNT)
        query(static_cast<unsigned>(stackIndex));
    return state;
}

const core::CPhysicalPortGroup* CProtocolConfigHandler::FindPortGroup(const core::CPort* port) const
{
    // The error texts go to GetPortGroup for an invalid physical port or port group; port is
    // dereferenced, so it must not be null.
    return &GetPortGroup(*port, "Invalid physical port while getting results protocol flag.",
                         "Invalid port group while getting results protocol flag.");
}

unsigned CProtocolConfigHandler::GetCcpuEstimatedReconfigTimeout(const core::CPort* port, int stackIndex)
{
    // Timeouts are keyed by port group, so all ports in one group share them. An unknown group or
    // stack gives 0.
    const auto git = m_estimatedReconfigTimeouts.find(FindPortGroup(port));
    if (git == m_estimatedReconfigTimeouts.end())
        return 0;
    const auto sit = git->second.find(stackIndex);
    return sit == git->second.end() ? 0 : sit->second;
}

void CProtocolConfigHandler::SetEstimatedReconfigTimeout(const core::CPort* port, int stackIndex, unsigned seconds)
{
    auto& stacks = m_estimatedReconfigTimeouts[FindPortGroup(port)];
    // An existing value is only ever raised: setting 5 then 3 keeps 5, and a later 8 makes it 8.
    // After a reset to 0, any positive value is taken.
    const auto [it, inserted] = stacks.emplace(stackIndex, seconds);
    if (!inserted && seconds > it->second)
        it->second = seconds;
}

void CProtocolConfigHandler::ResetCcpuEstimatedReconfigTimeout(const core::CPort* port, int stackIndex)
{
    const auto git = m_estimatedReconfigTimeouts.find(FindPortGroup(port));
    if (git == m_estimatedReconfigTimeouts.end())
        return;
    const auto sit = git->second.find(stackIndex);
    if (sit != git->second.end())
        sit->second = 0;
}

bool CProtocolConfigHandler::IsReconfigCompleted(const core::CPort* port, int stackIndex)
{
    const unsigned timeout = GetCcpuEstimatedReconfigTimeout(port, stackIndex);
    // The handle and location text are kept because the port pointer can go stale across the
    // yields below.
    const framework::ObjectHandle handle = port->GetObjectHandle();
    const std::string location = LocationText(*port);
    unsigned queries = 0;
    KELVANE_LOG(s_log, framework::LOG_INFO, "IsReconfigFinished " << location << " timeout (sec) = " << timeout);
    while (true) {
        const ReconfigurationState_t state = GetReconfigurationState(handle, stackIndex, molbus::Message());
        // Other tasks may delete the port while the state query runs, so the port is looked up
        // again.
        port = FindLiveObject<const core::CPort>(handle);
        if (!port) {
            KELVANE_LOG(s_log, framework::LOG_WARN, "IsReconfigFinished port " << location << " was deleted, poll ends");
            return false;
        }
        if (state.daemonState == ReconfigurationDaemonState_t::FINISHED) {
            KELVANE_LOG(s_log, framework::LOG_INFO,
                        "IsReconfigFinished true, No. of queries = " << queries << " port = " << location);
            ResetCcpuEstimatedReconfigTimeout(port, stackIndex);
            return true;
        }
        framework::CTaskManager::Instance().CtmYield(RECONFIG_POLL_MS, nullptr, false);
        port = FindLiveObject<const core::CPort>(handle);
        if (!port) {
            KELVANE_LOG(s_log, framework::LOG_WARN, "IsReconfigFinished port " << location << " was deleted, poll ends");
            return false;
        }
        // The count is compared before it is incremented. With timeout 0 the state is queried
        // twice; with timeout T it is queried T + 2 times before giving up.
        if (queries++ > timeout)
            break;
    }
    KELVANE_LOG(s_log, framework::LOG_INFO,
                "IsReconfigFinished returning false after " << timeout << " sec. on port = " << location);
    return false;
}

void CProtocolConfigHandler::ReconfigStack(const core::CPort* port, int stackIndex)
{
    KELVANE_LOG(s_log, framework::LOG_INFO, "Sending reconfig start on port " << port->GetName());
    std::vector<int> stacks;
    // ALL_STACKS expands to every index from 0 to STACK_COUNT - 1, in order.
    if (stackIndex == ALL_STACKS) {
        for (unsigned i = 0; i < STACK_COUNT; ++i)
            stacks.push_back(static_cast<int>(i));
    } else {
        stacks.push_back(stackIndex);
    }
    const framework::ObjectHandle handle = port->GetObjectHandle();
    // The name is kept for the log lines, since the port may be freed later.
    const std::string name = port->GetName();
    for (int stack : stacks) {
        // The previous stack's ReconfigureStack may have freed the port.
        port = FindLiveObject<const core::CPort>(handle);
        // A port that is already gone skips the wait and is caught by the check below.
        const bool completed = port && IsReconfigCompleted(port, stack);
        port = FindLiveObject<const core::CPort>(handle);
        if (!port) {
            KELVANE_LOG(s_log, framework::LOG_WARN,
                        "Port " << name << " was deleted during its reconfiguration, later stacks skipped");
            return;
        }
        // A stack that did not finish in time ends the whole run, and later stacks are not
        // reconfigured.
        if (!completed) {
            KELVANE_LOG(s_userLog, framework::LOG_FATAL,
                        (framework::ResourceFormatter(RES_RECONFIG_NOT_COMPLETED) << name).ToString());
            return;
        }
        // A negative index, or one with no stack interface, is skipped without sending anything.
        const StackInterface* iface = stack >= 0 ? FindStackInterface(static_cast<unsigned>(stack)) : nullptr;
        if (!iface)
            continue;
        molbus::Message request;
        // Every stack in one call is sent the same counter value.
        iface->encodeReconfigureStack(request, ALL_PROTOCOL_BITS, m_reconfigureCounter, true);
        molbus::Message reply;
        core::CRpcManager::Instance().SendSyncMessage(*port, request, reply, 0);
    }
    // Not reached when the loop returns early, so a failed run leaves the counter unchanged.
    ++m_reconfigureCounter;
}

void CProtocolConfigHandler::Reset()
{
    m_estimatedReconfigTimeouts.clear();
    m_reconfigureCounter = 0;
}

} // namespace zel::kelvane
