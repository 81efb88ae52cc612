/*
 * Defines a sequenceable command that polls the routing daemons of a set of ports once a second.
 * It stops when no daemon reports its event scheduler in progress, when the timeout runs out, or
 * when the run is cancelled. The ports are all ports of the active project, or the PortList
 * handles in WAIT_FOR_PORTS mode. Each poll walks the watched handles and asks the ngc, ngs, PIM
 * and STP daemons of each live, online port in turn, stopping at the first busy answer. Flap
 * markers bracket the wait, and the status reads done however the wait ended.
 */
#include "control/WaitForRoutingEventsCommand.h"

#include <limits>
#include <sstream>
#include <string>

#include "core/Port.h"
#include "core/RpcManager.h"
#include "frame/CommandMarkerHelper.h"
#include "frame/FileLogger.h"
#include "frame/LiveObject.h"
#include "frame/MetaClassBuilder.h"
#include "frame/ResourceIds.h"
#include "framework/Resource.h"
#include "framework/TaskManager.h"
#include "ilmsg/Requests.h"
#include "ilmsg/RoutingTypes.h"

namespace zel::kelvane {
namespace {

using routingtypes_1_bll::Daemon_t;
using routingtypes_1_bll::EventSchedulerDaemonState_t;

CFileLogger s_log("vorsand.kelvane.waitevent");
CFileLogger s_userLog("user.Routing");

constexpr const char* FLAP_NAME = "Wait For Routing Events";
// This is the length of one poll cycle; with the default WaitTimeout of 30, a wait that never
// completes ends after 31 cycles.
constexpr uint32_t CYCLE_MS = 1000;

constexpr EnumRow s_enums[] = {KELVANE_ENUM_ROW(CWaitForRoutingEventsCommand, EnumWaitMode)};
constexpr PropRow s_props[] = {
    {.id = CWaitForRoutingEventsCommand::PROP_WAIT_MODE, .name = "WaitMode", .type = PT::U8,
     .def = "WAIT_FOR_ALL_ROUTING", .displayName = "Wait Mode",
     .enumName = CWaitForRoutingEventsCommand::EnumWaitMode_NAME,
     .description = "Wait for all Routing events or Wait for Routing events on specified ports."},
    {.id = CWaitForRoutingEventsCommand::PROP_PORT_LIST, .name = "PortList", .type = PT::Handle, .def = "0",
     .displayName = "List of Port Handles",
     .maxOccurs = UNBOUNDED, .description = "List of Ports if WAIT_FOR_PORTS mode is chosen."},
    {.id = CWaitForRoutingEventsCommand::PROP_WAIT_TIMEOUT, .name = "WaitTimeout", .type = PT::U32, .def = "30",
     .displayName = "Wait Timeout (secs)", .description = "Maximum time to wait for routing events to complete."},
};
constexpr ClassDef s_def{
    .cls = {.idlMapped = "na", .displayName = "Wait For Routing Events", .eventMessageDefaultTypes = "RoutingFlapEvent",
            .sequenceable = true, .commandDescription = "Waits for Routing Events to complete.",
            .commandCategory = "Routing"},
    .enums = s_enums,
    .props = s_props,
};

/// The GetEventSchedulerState builders of the daemons asked, in the order asked.
using EncodeSchedulerRequest = void (*)(molbus::Message&, unsigned, bool);
// A port's check ends at the first busy daemon, so the daemons after it are not asked in that
// cycle.
constexpr EncodeSchedulerRequest s_schedulerRequests[] = {
    &ngc_1_bll::EncodeGetEventSchedulerState,
    &ngs_1_bll::EncodeGetEventSchedulerState,
    &PIM_1_bll::EncodeGetEventSchedulerState,
    &STP_1_bll::EncodeGetEventSchedulerState,
};

const char* GetDaemonName(Daemon_t daemon)
{
    switch (daemon) {
    case Daemon_t::GATED:
        return "gated";
    case Daemon_t::STPD:
        return "stpd";
    case Daemon_t::MSTPD:
        return "mstpd";
    case Daemon_t::PIMD:
        return "pimd";
    default:
        return "unknown";
    }
}

/// One daemon's answer: only IN_PROGRESS counts as busy.
bool CheckDaemonDone(Daemon_t daemon, EventSchedulerDaemonState_t daemonState, const std::string& portName)
{
    // Any other state, including values outside the enum, counts as done and is logged at debug
    // level as a number.
    if (daemonState == EventSchedulerDaemonState_t::IN_PROGRESS) {
        KELVANE_LOG(s_userLog, framework::LOG_INFO,
                    (framework::ResourceFormatter(RES_ROUTING_EVENT_IN_PROGRESS) << portName));
        return false;
    }
    KELVANE_LOG(s_log, framework::LOG_DEBUG,
                "  Port: " << portName << ": daemon: " << GetDaemonName(daemon)
                           << ", state: " << static_cast<int>(daemonState));
    return true;
}

/// A watched entry that is gone, not a port, deleted or offline counts as done.
const core::CPort* PortToAsk(framework::ObjectHandle handle)
{
    const auto* port = FindLiveObject<const core::CPort>(handle);
    return port && port->GetOnline() ? port : nullptr;
}

} // namespace

KELVANE_DEFINE_META_CLASS(CWaitForRoutingEventsCommand, framework::CCommand, s_def)

bool CWaitForRoutingEventsCommand::OnInit()
{
    framework::CollectionProperty<uint32_t>& ports = GetPortList();
    // The property's default of a single 0 handle means no ports were given, so it is cleared to
    // an empty list.
    if (ports.Count() == 1 && ports.GetAt(0) == 0)
        ports.Clear();
    return true;
}

bool CWaitForRoutingEventsCommand::DoReset()
{
    SetProgressCancelled(false);
    return true;
}

void CWaitForRoutingEventsCommand::Fail(const std::string& text)
{
    SetStatus(text);
    // The status is set before the throw so that the failure text stays on the command.
    throw framework::CCommandErrorException(text);
}

framework::ScriptableVec CWaitForRoutingEventsCommand::CollectPorts()
{
    framework::ScriptableVec ports;
    switch (GetWaitMode()) {
    case WAIT_FOR_ALL_ROUTING:
        // With no active project the list stays empty, which DoRun treats as nothing to wait for.
        if (const framework::CProject* project = framework::CProject::GetCurrentActiveInstance())
            project->GetObjects(ports, core::CPort::CLASS_ID);
        return ports;
    case WAIT_FOR_PORTS:
        break;
    default:
        // Fail throws, so an unknown mode never reaches the port list.
        Fail("Invalid wait mode");
    }
    const framework::HandleVec handles = GetConstPortList().GetValues();
    if (handles.empty())
        Fail("No port or project parameter specified");
    // Handles are resolved as ports. Any resolved object that is still not a port fails the
    // command, named by its address.
    framework::CCommand::ProcessInputHandleVec(core::CPort::CLASS_ID, handles, ports);
    if (ports.empty())
        Fail("No port parameter found");
    for (const framework::CScriptable* object : ports) {
        if (object->IsTypeOf(core::CPort::CLASS_ID))
            continue;
        std::ostringstream text;
        text << "Invalid port parameter " << static_cast<const void*>(object);
        Fail(text.str());
    }
    return ports;
}

void CWaitForRoutingEventsCommand::DoRun()
{
    CCommandMarkerHelper::Instance().MarkFlapBegin(this, FLAP_NAME);
    const uint8_t mode = GetWaitMode();
    const uint32_t timeout = GetWaitTimeout();
    KELVANE_LOG(s_log, framework::LOG_DEBUG,
                "WaitForRoutingEventsCommand: waitMode: " << static_cast<unsigned>(mode) << ", timeout: " << timeout);

    // Handles are kept instead of pointers, because ports may be deleted while the command yields.
    framework::HandleVec watched;
    for (const framework::CScriptable* port : CollectPorts())
        watched.push_back(port->GetObjectHandle());

    SetProgressStepsCount(1);
    SetProgressCurrentStep(1);
    SetProgressCurrentStepName("Waiting for Routing Events");
    // The timeout is clamped to the int32 range to become the progress maximum. The progress value
    // is the cycle number, which is one more than the maximum when the wait times out.
    SetProgressMaxValue(static_cast<int32_t>(std::min<uint32_t>(timeout, std::numeric_limits<int32_t>::max())));
    SetProgressIsCancellable(true);

    if (watched.empty()) {
        KELVANE_LOG(s_log, framework::LOG_DEBUG, "port size = 0, returning");
    } else {
        uint32_t countDown = timeout;
        // Each cycle yields for CYCLE_MS first, so even a first check that finds every port done
        // takes one second.
        for (int32_t cycle = 1;; ++cycle) {
            framework::CTaskManager::Instance().CtmYield(CYCLE_MS, nullptr, false);
            bool over = true;
            // When cancelled, over stays true and the loop ends after this cycle.
            if (!GetProgressCancelled()) {
                KELVANE_LOG(s_log, framework::LOG_DEBUG, "Checking " << watched.size() << " ports for routing events");
                for (framework::ObjectHandle handle : watched) {
                    const core::CPort* port = PortToAsk(handle);
                    if (!port)
                        continue;
                    // Taken before the questions: an answer may free the port.
                    const std::string name = port->GetName();
                    if (CheckPortDone(handle, name))
                        continue;
                    KELVANE_LOG(s_log, framework::LOG_DEBUG, "Port " << name << " not done");
                    over = false;
                    // One busy port is enough to keep waiting, and the remaining ports are not
                    // asked this cycle.
                    break;
                }
            }
            SetProgressCurrentValue(cycle);
            // A WaitTimeout of 0 turns the timeout off, and the loop waits until every port is
            // done or the run is cancelled. With WaitTimeout 3, countDown falls from 3 to 0 over
            // three cycles and the fourth cycle ends the wait. The timeout is read again on each
            // cycle.
            if (GetWaitTimeout() != 0) {
                if (countDown == 0) {
                    KELVANE_LOG(s_log, framework::LOG_DEBUG, "Timed out waiting for routing events");
                    over = true;
                } else {
                    --countDown;
                }
            }
            if (over)
                break;
        }
    }

    CCommandMarkerHelper::Instance().MarkFlapEnd(this, FLAP_NAME);
    SetStatus("Routing Events done.");
}

bool CWaitForRoutingEventsCommand::CheckPortDone(framework::ObjectHandle port, const std::string& name) const
{
    molbus::Message request;
    molbus::Message reply;
    for (EncodeSchedulerRequest encode : s_schedulerRequests) {
        // Found again for each daemon: the previous one's answer may have
        // freed the port, which then counts as done. A port that went
        // offline meanwhile is still asked: it was online when the walk
        // reached it, and its daemons may still be busy.
        const auto* live = FindLiveObject<const core::CPort>(port);
        if (!live) {
            KELVANE_LOG(s_log, framework::LOG_DEBUG, "Port " << name << " went while it was asked; done");
            return true;
        }
        // The request for each daemon is encoded again into the same message.
        encode(request, 0, false);
        // A failed send must not leave the previous daemon's answer to be read.
        reply.clear();
        // The RPC manager takes the port object, not its handle, so the liveness lookup above must
        // come before each send.
        core::CRpcManager::Instance().SendSyncMessage(*live, request, reply, 0);
        routingtypes_1_bll::EventSchedulerState_t state;
        routingtypes_1_bll::DecodeEventSchedulerState(reply, state);
        // The first daemon in progress makes the whole port not done.
        if (!CheckDaemonDone(state.daemon, state.daemonState, name))
            return false;
    }
    return true;
}

} // namespace zel::kelvane
