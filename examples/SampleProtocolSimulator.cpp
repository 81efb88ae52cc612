/*
 * Simulates the BGP daemons for the instrument-layer simulator. Start registers delegates for the
 * ControlStack and GetEventSchedulerState requests and rebuilds, from the project, the per-port
 * lists of sample configurations and the state map by configuration handle. Control commands
 * schedule or cancel per-configuration up tasks on the task manager, and state reports go through
 * SendFrom, which narrows the port set to one sending port around each send. SendStats walks the
 * ports in order and sets m_statsPort so that FillRouterStatsMsg, called back during the send,
 * adds only that port's records, while the scheduler-state answers read m_pendingCount and
 * m_advertisingUntilMs.
 */
#include "SampleProtocolSimulator.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>

#include "SampleRouterConfig.h"
#include "control/AsyncResultManager.h"
#include "control/KelILSimulator.h"
#include "core/PhysicalPortGroup.h"
#include "core/Port.h"
#include "core/Router.h"
#include "core/RpcSimulator.h"
#include "frame/LiveObject.h"
#include "frame/PortGroup.h"
#include "framework/TaskManager.h"
#include "ilmsg/ResultRecords.h"
#include "ilmsg/RoutingTypes.h"
#include "ilmsg/StatsNotifications.h"
#include "ilmsg/WireCodec.h"
#include "molbus/Struct.h"

namespace zel::sample {
namespace {

using kelvane::routingtypes_1_bll::ControlCommand_t;
using kelvane::routingtypes_1_bll::ControlType_t;
using kelvane::routingtypes_1_bll::Daemon_t;
using kelvane::routingtypes_1_bll::EventSchedulerDaemonState_t;
using kelvane::routingtypes_1_bll::EventSchedulerState_t;
using kelvane::routingtypes_1_bll::StatusCode_t;
using kelvane::FindLiveObject;

constexpr const char* CONTROL_STACK = "ngc_1.ControlStack";
// The keep-alive interval used for the statistics: a router up for 65000 ms reports 65000 / 30000
// + 1 = 3 sent and 3 received.
constexpr std::uint64_t KEEP_ALIVE_MS = 30000;

/// The daemons that the routing-events wait asks, with the daemon each names in its answer.
struct SchedulerDaemon {
    const char* requestName;
    Daemon_t daemon;
};
// Start registers each entry's address as its delegate's context, which OnEventSchedulerState
// casts back to read the daemon; the const_cast there only makes it a void*, and nothing writes
// through it.
constexpr SchedulerDaemon s_schedulerDaemons[] = {
    {"ngc_1.GetEventSchedulerState", Daemon_t::GATED},
    {"ngs_1.GetEventSchedulerState", Daemon_t::MSTPD},
    {"PIM_1.GetEventSchedulerState", Daemon_t::PIMD},
    {"STP_1.GetEventSchedulerState", Daemon_t::STPD},
};

} // namespace

CSampleProtocolSimulator::CSampleProtocolSimulator()
{
    m_name = CSampleRouterConfig::PROTOCOL.simulatorName;
}

CSampleProtocolSimulator::~CSampleProtocolSimulator()
{
    // Stop returns at once when the simulator was never started, so destroying one leaves the RPC
    // and instrument-layer simulators untouched.
    Stop();
}

void CSampleProtocolSimulator::Start(framework::CScriptable& project)
{
    kelvane::CKelILSimulator& il = kelvane::CKelILSimulator::Instance();
    // Only the first start since a stop registers delegates; a later start only re-reads the
    // project, so no delegate is added twice.
    if (!m_started) {
        il.SetProtocolSimulator(this);
        il.Initialize();
        core::CRpcSimulator* rpc = core::CRpcSimulator::Instance(true);
        // OnControlStack answers through the instrument-layer simulator's own
        // handler: its answer is taken over, not replaced unawares.
        rpc->RemoveResponseDelegate(CONTROL_STACK);
        rpc->AddResponseDelegate(CONTROL_STACK,
                                 core::RpcMessageDelegate(fastdelegate::MakeDelegate(
                                     this, &CSampleProtocolSimulator::OnControlStack)),
                                 nullptr);
        // One delegate per scheduler request, all bound to the same method and told apart by their
        // context.
        for (const SchedulerDaemon& daemon : s_schedulerDaemons)
            rpc->AddResponseDelegate(daemon.requestName,
                                     core::RpcMessageDelegate(fastdelegate::MakeDelegate(
                                         this, &CSampleProtocolSimulator::OnEventSchedulerState)),
                                     const_cast<SchedulerDaemon*>(&daemon));
        m_started = true;
    }

    // The project as it is now: its ports in order, and each group's sending port.
    m_portRouters.clear();
    m_portIndex.clear();
    m_ports.clear();
    framework::ScriptableVec ports;
    project.GetObjects(ports, core::CPort::CLASS_ID);
    std::set<framework::ObjectHandle> groups;
    // GetObjects has checked the class of each.
    for (const framework::CScriptable* object : ports) {
        const auto* port = static_cast<const core::CPort*>(object);
        if (port->IsDeleted())
            continue;
        const framework::ObjectHandle handle = port->GetObjectHandle();
        // The index is taken before the push, so it is the position the new entry lands at: the
        // third live port gets index 2.
        m_portIndex.emplace(handle, m_portRouters.size());
        m_portRouters.push_back({handle, {}});
        const core::CPhysicalPortGroup* group = kelvane::FindPortGroup(*port);
        // A port outside any group, or the first port met of its group, puts its sending port in
        // the set; later ports of a group already seen add nothing, so each group sends from one
        // port.
        if (!group || groups.insert(group->GetObjectHandle()).second)
            AddPort(FindLiveObject<core::CPort>(SendingPort(handle)));
    }
    // The configurations served now; one served already keeps its state and
    // pending work, the rest are forgotten with theirs.
    std::unordered_map<std::uint32_t, Router> kept = std::move(m_routers);
    // A moved-from map is left valid but unspecified: clearing it guarantees that AddRouter starts
    // from an empty one.
    m_routers.clear();
    framework::ScriptableVec routers;
    project.GetObjects(routers, core::CRouter::CLASS_ID);
    // A router has a configuration or two: room for one each spares the rehashes.
    m_routers.reserve(routers.size());
    // GetObjects has checked the class of each.
    for (framework::CScriptable* router : routers)
        AddRouter(static_cast<core::CRouter*>(router));
    // A configuration served before takes back its state, upSinceMs and pending task, but keeps
    // the port AddRouter just found, as its router may now sit on another port.
    for (auto& [handle, router] : m_routers) {
        if (auto was = kept.extract(handle)) {
            const framework::ObjectHandle port = router.port;
            router = was.mapped();
            router.port = port;
        }
    }
    // What stays in kept is no longer served; its pending task is cancelled, because the task
    // would otherwise call at() on a handle missing from m_routers and throw.
    for (auto& [handle, router] : kept)
        CancelPending(router);
}

void CSampleProtocolSimulator::Stop()
{
    if (!m_started)
        return;
    m_started = false;
    // Cancelling before the clear keeps m_pendingCount in step and leaves no task behind that
    // looks up a forgotten handle.
    for (auto& [handle, router] : m_routers)
        CancelPending(router);
    m_routers.clear();
    m_portRouters.clear();
    m_portIndex.clear();
    m_ports.clear();
    core::CRpcSimulator* rpc = core::CRpcSimulator::Instance(true);
    rpc->RemoveResponseDelegate(CONTROL_STACK);
    for (const SchedulerDaemon& daemon : s_schedulerDaemons)
        rpc->RemoveResponseDelegate(daemon.requestName);
    // The control request goes back to the instrument-layer simulator, whose
    // answer Start took over.
    kelvane::CKelILSimulator& il = kelvane::CKelILSimulator::Instance();
    il.Initialize();
    il.SetIsPositive(false);
    il.SetProtocolSimulator(nullptr);
}

void CSampleProtocolSimulator::AddRouter(core::CRouter* router)
{
    // A deleted router, one without a port, or one whose port the last start did not record
    // contributes nothing.
    const core::CPort* port = router->IsDeleted() ? nullptr : router->GetAffiliatedPort();
    const auto index = port ? m_portIndex.find(port->GetObjectHandle()) : m_portIndex.end();
    if (index == m_portIndex.end())
        return;
    // AddRouter never grows m_portRouters, so this reference stays valid through the loop.
    PortRouters& portRouters = m_portRouters[index->second];
    framework::ScriptableVec configs;
    router->GetObjects(configs, CSampleRouterConfig::CLASS_ID);
    for (const framework::CScriptable* config : configs) {
        if (config->IsDeleted())
            continue;
        // try_emplace takes a handle only once, so a configuration listed twice lands in a single
        // port's list.
        const auto [it, added] = m_routers.try_emplace(config->GetObjectHandle());
        if (!added)
            continue;
        it->second.port = portRouters.port;
        // New entries start down; for a configuration served before, Start overwrites this with
        // its kept entry afterwards.
        it->second.state = kelvane::CRouterConfig::PROTOCOL_DOWN;
        portRouters.handles.push_back(it->first);
    }
}

framework::ObjectHandle CSampleProtocolSimulator::SendingPort(framework::ObjectHandle port) const
{
    const core::CPort* live = FindLiveObject<core::CPort>(port);
    if (!live)
        return 0;
    // Asked at every call, as the group's subscribing port may change between sends; 0 means the
    // group holds none.
    const framework::ObjectHandle subscribing = kelvane::CProtocolAsyncResultsHandler::Instance().GetSubscribingPort(*live);
    return subscribing ? subscribing : port;
}

template <class Send>
void CSampleProtocolSimulator::SendFrom(framework::ObjectHandle port, Send send)
{
    core::CPort* live = FindLiveObject<core::CPort>(port);
    if (!live)
        return;
    // The port alone in the set for the send; the set as it was afterwards,
    // whatever the send threw. Kept by handle: the send's receivers run
    // plug-ins' code, which may free any port.
    const std::vector<framework::ObjectHandle> saved = GetLivePortHandles();
    m_ports.clear();
    AddPort(live);
    try {
        send();
    } catch (...) {
        SetPorts(saved);
        throw;
    }
    SetPorts(saved);
}

void CSampleProtocolSimulator::SetPorts(const std::vector<framework::ObjectHandle>& ports)
{
    // Handles whose ports were freed during the send are skipped, so the set shrinks instead of
    // holding freed ports.
    m_ports.clear();
    for (const framework::ObjectHandle handle : ports)
        if (core::CPort* port = FindLiveObject<core::CPort>(handle))
            AddPort(port);
}

void CSampleProtocolSimulator::SaveRouterState(std::uint32_t handle, std::uint16_t state)
{
    const auto it = m_routers.find(handle);
    if (it == m_routers.end())
        return;
    Router& router = it->second;
    // Only a change into up restarts upSinceMs and extends the window. With advertiseMs 3000, a
    // router up at 10000 keeps events in progress until at least 13000; max keeps a later window
    // set by another router.
    if (state == kelvane::CRouterConfig::PROTOCOL_UP && router.state != state) {
        router.upSinceMs = framework::CTaskManager::Instance().NowMs();
        m_advertisingUntilMs = std::max(m_advertisingUntilMs, router.upSinceMs + m_timing.advertiseMs);
    }
    router.state = state;
}

void CSampleProtocolSimulator::StartRouter(std::uint32_t handle, std::uint32_t delayMs)
{
    const auto it = m_routers.find(handle);
    // An unknown handle or a configuration already up is left alone.
    if (it == m_routers.end() || it->second.state == kelvane::CRouterConfig::PROTOCOL_UP)
        return;
    // Replacing any earlier task keeps at most one pending task per configuration, which the count
    // relies on.
    CancelPending(it->second);
    it->second.pendingTask = framework::CTaskManager::Instance().Schedule(delayMs, [this, handle] {
        // A start forgets a router only with its task cancelled: it is here.
        Router& router = m_routers.at(handle);
        // The count falls only for a task still recorded. The field is cleared before the report,
        // so the configuration no longer counts as pending while it is reported up.
        if (router.pendingTask != 0)
            --m_pendingCount;
        router.pendingTask = 0;
        ReportState(handle, kelvane::CRouterConfig::PROTOCOL_UP);
    });
    // A zero id from Schedule is treated as no task and not counted.
    if (it->second.pendingTask != 0)
        ++m_pendingCount;
}

void CSampleProtocolSimulator::StopRouter(std::uint32_t handle, std::uint32_t)
{
    const auto it = m_routers.find(handle);
    if (it == m_routers.end())
        return;
    // Cancelling first stops a pending up from later overriding this down.
    CancelPending(it->second);
    ReportState(handle, kelvane::CRouterConfig::PROTOCOL_DOWN);
}

void CSampleProtocolSimulator::CancelPending(Router& router)
{
    // Every set pendingTask is counted once, so clearing one must lower m_pendingCount by exactly
    // one.
    if (router.pendingTask == 0)
        return;
    framework::CTaskManager::Instance().Cancel(router.pendingTask);
    router.pendingTask = 0;
    --m_pendingCount;
}

void CSampleProtocolSimulator::ReportState(std::uint32_t handle, std::uint16_t state)
{
    const auto it = m_routers.find(handle);
    if (it == m_routers.end())
        return;
    // When the configuration's port is gone, SendingPort gives 0 and SendFrom sends nothing.
    SendFrom(SendingPort(it->second.port),
             [handle, state] { kelvane::CKelILSimulator::Instance().SetRouterState(handle, state); });
}

bool CSampleProtocolSimulator::RoutingEventsInProgress() const
{
    // The advertising window is checked first; after it ends, a router still waiting to come up
    // keeps events in progress.
    if (framework::CTaskManager::Instance().NowMs() < m_advertisingUntilMs)
        return true;
    return m_pendingCount != 0;
}

void CSampleProtocolSimulator::FillRouterStateMsg(core::CPort*, molbus::Tm_prenamed_struct& state,
                                                  std::uint32_t handle)
{
    // Every handle gets its whole entry: 0 (an Echo's) and a handle of no
    // simulated router without a state, which updates no configuration.
    kelvane::kelvane_1_bll::RoutingResult_t entry{.BllHandle = handle};
    if (const auto it = m_routers.find(handle); it != m_routers.end())
        entry.States = {it->second.state};
    kelvane::WriteRecord(entry, state);
}

void CSampleProtocolSimulator::AddRecords(const PortRouters& portRouters, std::uint32_t handle,
                                          kelvane::ngc_1_bll::NgcStatsNotification_t& stats) const
{
    const std::uint64_t now = framework::CTaskManager::Instance().NowMs();
    for (std::uint32_t routerHandle : portRouters.handles) {
        // A configuration deleted since the start has no statistics.
        if ((handle != 0 && handle != routerHandle) || !FindLiveObject<CSampleRouterConfig>(routerHandle))
            continue;
        // The handles in a port's list are added only together with their m_routers entries, and
        // Start rebuilds both together, so at() finds each one.
        const Router& router = m_routers.at(routerHandle);
        const bool up = router.state == kelvane::CRouterConfig::PROTOCOL_UP;
        kelvane::kelvane_1_bll::BgpResults_t& record = stats.bgpResults.emplace_back();
        record.RoutingResult.BllHandle = routerHandle;
        record.RoutingResult.States = {router.state};
        record.TxOpenCount = up ? 1 : 0;
        record.RxOpenCount = record.TxOpenCount;
        // For example, up since 1000 and now 61000 gives (61000 - 1000) / 30000 + 1 = 3
        // keep-alives.
        record.TxKeepAliveCount = up ? (now - router.upSinceMs) / KEEP_ALIVE_MS + 1 : 0;
        record.RxKeepAliveCount = record.TxKeepAliveCount;
        record.TxAdvertisedRouteCount = up ? m_timing.routesPerRouter : 0;
    }
}

void CSampleProtocolSimulator::FillRouterStatsMsg(core::CPort* port, molbus::Tm_prenamed_struct& section,
                                                  molbus::Tm_prenamed_struct&, molbus::Tm_prenamed_struct&,
                                                  std::uint32_t handle)
{
    kelvane::ngc_1_bll::NgcStatsNotification_t stats;
    // Inside SendStats only the port being walked is reported; outside it, every port whose
    // sending port is the asked port, which covers a whole group.
    if (m_statsPort != 0) {
        if (const auto index = m_portIndex.find(m_statsPort); index != m_portIndex.end())
            AddRecords(m_portRouters[index->second], handle, stats);
    } else {
        const framework::ObjectHandle sender = port->GetObjectHandle();
        for (const PortRouters& portRouters : m_portRouters)
            if (SendingPort(portRouters.port) == sender)
                AddRecords(portRouters, handle, stats);
    }
    kelvane::WriteRecord(stats, section);
}

void CSampleProtocolSimulator::SendStats()
{
    // Each port's records go in their own notification from its group's
    // sending port, as a daemon reports them: the notifications stay small
    // however large the group. By handle: the notifications' receivers may
    // delete ports and configurations.
    for (std::size_t i = 0; i < m_portRouters.size(); ++i) {
        if (m_portRouters[i].handles.empty())
            continue;
        const framework::ObjectHandle port = m_portRouters[i].port;
        // Set before the send, because FillRouterStatsMsg runs during SendRouterStats and reads it
        // to pick this port's records.
        m_statsPort = port;
        // Handle 0 asks for the records of every configuration of the port.
        SendFrom(SendingPort(port), [] { kelvane::CKelILSimulator::Instance().SendRouterStats(0); });
    }
    // Cleared so that fills outside SendStats go by sending port again.
    m_statsPort = 0;
}

void CSampleProtocolSimulator::OnControlStack(unsigned short code, molbus::Message* msg, void*)
{
    // Read before the answer replaces the request; a command that cannot be
    // read is not used.
    ControlCommand_t command;
    bool readable = true;
    try {
        kelvane::ReadRecord(msg->get_member_struct(molbus::Message::BODY, "command"), command);
    } catch (const molbus::Tm_exception&) {
        readable = false;
    }
    // The instrument-layer simulator's delegates take the request's code as context.
    kelvane::CKelILSimulator::Instance().NgcMessageHandler(
        code, msg, reinterpret_cast<void*>(std::uintptr_t{kelvane::CKelILSimulator::NGC_CONTROL_STACK}));
    // Starting from Failure means an undecodable status changes no router.
    StatusCode_t status = StatusCode_t::Failure;
    kelvane::routingtypes_1_bll::DecodeStatusCode(*msg, status);
    // Routers change only when the command was read, the answer succeeded and the command's
    // protocol bits include this protocol's.
    if (readable && status == StatusCode_t::Success && (command.ProtocolBits & CSampleRouterConfig::PROTOCOL.bits) != 0) {
        for (std::uint32_t handle : command.EntityIdList) {
            switch (command.ControlType) {
            case ControlType_t::START:
            case ControlType_t::ESTABLISH:
                // m_starts counts every start across commands: with the default timing the first
                // ten wait 2000, 2100, up to 2900 ms, and the eleventh waits 2000 again.
                StartRouter(handle,
                            m_timing.upDelayMs + m_timing.upStaggerMs * static_cast<std::uint32_t>(m_starts++ % 10));
                break;
            case ControlType_t::STOP:
                // The delay argument is unused: the stop is reported at once.
                StopRouter(handle, 0);
                break;
            default:
                break;
            }
        }
    }
}

void CSampleProtocolSimulator::OnEventSchedulerState(unsigned short, molbus::Message* msg, void* context)
{
    // The context is the address of the s_schedulerDaemons entry registered in Start.
    const auto* daemon = static_cast<const SchedulerDaemon*>(context);
    EventSchedulerState_t state;
    state.daemon = daemon->daemon;
    state.daemonState =
        RoutingEventsInProgress() ? EventSchedulerDaemonState_t::IN_PROGRESS : EventSchedulerDaemonState_t::FINISHED;
    auto status = std::make_unique<molbus::Tm_struct>();
    kelvane::WriteRecord(state, *status);
    // The reply keeps the request's name and is written over the request message, which answers it
    // in place.
    molbus::Message reply;
    reply.set_request_name(msg->get_request_name());
    reply.set_msg_type(molbus::Message::REPLY);
    reply.add_member_and_own(molbus::Message::BODY, "status", std::move(status));
    *msg = std::move(reply);
}

} // namespace zel::sample
