#include "SampleProtocolSimulator.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "SampleRouterConfig.h"
#include "control/KelILSimulator.h"
#include "core/PhysicalPort.h"
#include "core/PhysicalPortGroup.h"
#include "core/Port.h"
#include "core/Router.h"
#include "core/RpcSimulator.h"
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

constexpr const char* CONTROL_STACK = "ngc_1.ControlStack";
constexpr std::uint64_t KEEP_ALIVE_MS = 30000;

/// The daemons that the routing-events wait asks, with the daemon each names in its answer.
struct SchedulerDaemon {
    const char* requestName;
    Daemon_t daemon;
};
constexpr SchedulerDaemon s_schedulerDaemons[] = {
    {"ngc_1.GetEventSchedulerState", Daemon_t::GATED},
    {"ngs_1.GetEventSchedulerState", Daemon_t::MSTPD},
    {"PIM_1.GetEventSchedulerState", Daemon_t::PIMD},
    {"STP_1.GetEventSchedulerState", Daemon_t::STPD},
};

const core::CPhysicalPortGroup* GroupOf(const core::CPort& port)
{
    // GetObject has checked the class.
    const auto* physical = static_cast<const core::CPhysicalPort*>(port.GetObject(
        core::CPhysicalPort::CLASS_ID,
        framework::RelationType(core::REL_PHYSICAL_PORT, framework::RelationType::BACKWARD)));
    return physical ? physical->GetPortGroup() : nullptr;
}

/// Keeps one port in place of a set of ports for the life of the scope.
class CPortsScope {
public:
    CPortsScope(std::set<core::CPort*>& ports, core::CPort* port)
        : m_ports(ports), m_saved(std::exchange(ports, {port}))
    {
    }
    ~CPortsScope() { m_ports = std::move(m_saved); }
    CPortsScope(const CPortsScope&) = delete;
    CPortsScope& operator=(const CPortsScope&) = delete;

private:
    std::set<core::CPort*>& m_ports;
    std::set<core::CPort*> m_saved;
};

} // namespace

CSampleProtocolSimulator::CSampleProtocolSimulator()
{
    m_name = CSampleRouterConfig::PROTOCOL.simulatorName;
}

CSampleProtocolSimulator::~CSampleProtocolSimulator()
{
    Stop();
}

void CSampleProtocolSimulator::Start(framework::CScriptable& project)
{
    kelvane::CKelILSimulator& il = kelvane::CKelILSimulator::Instance();
    il.SetProtocolSimulator(this);
    il.Initialize();
    core::CRpcSimulator* rpc = core::CRpcSimulator::Instance(true);
    rpc->AddResponseDelegate(CONTROL_STACK,
                             core::RpcMessageDelegate(fastdelegate::MakeDelegate(
                                 this, &CSampleProtocolSimulator::OnControlStack)),
                             nullptr);
    for (const SchedulerDaemon& daemon : s_schedulerDaemons)
        rpc->AddResponseDelegate(daemon.requestName,
                                 core::RpcMessageDelegate(fastdelegate::MakeDelegate(
                                     this, &CSampleProtocolSimulator::OnEventSchedulerState)),
                                 const_cast<SchedulerDaemon*>(&daemon));
    m_started = true;

    framework::ScriptableVec ports;
    project.GetObjects(ports, core::CPort::CLASS_ID);
    std::map<const core::CPhysicalPortGroup*, core::CPort*> groupDaemons;
    // GetObjects has checked the class of each.
    for (framework::CScriptable* object : ports) {
        auto* port = static_cast<core::CPort*>(object);
        const core::CPhysicalPortGroup* group = GroupOf(*port);
        core::CPort* daemonPort = group ? groupDaemons.try_emplace(group, port).first->second : port;
        if (m_portIndex.try_emplace(port, m_portRouters.size()).second)
            m_portRouters.push_back({port, daemonPort, {}});
        if (daemonPort == port)
            il.AddPort(port);
    }
    framework::ScriptableVec routers;
    project.GetObjects(routers, core::CRouter::CLASS_ID);
    // A router has a configuration or two: room for one each spares the rehashes.
    m_routers.reserve(m_routers.size() + routers.size());
    // GetObjects has checked the class of each.
    for (framework::CScriptable* object : routers)
        AddRouter(static_cast<core::CRouter*>(object));
}

void CSampleProtocolSimulator::Stop()
{
    if (!m_started)
        return;
    m_started = false;
    for (auto& [handle, router] : m_routers)
        CancelPending(router);
    core::CRpcSimulator* rpc = core::CRpcSimulator::Instance(true);
    rpc->RemoveResponseDelegate(CONTROL_STACK);
    for (const SchedulerDaemon& daemon : s_schedulerDaemons)
        rpc->RemoveResponseDelegate(daemon.requestName);
    kelvane::CKelILSimulator& il = kelvane::CKelILSimulator::Instance();
    il.SetIsPositive(false);
    il.SetProtocolSimulator(nullptr);
}

void CSampleProtocolSimulator::AddRouter(core::CRouter* router)
{
    const auto index = m_portIndex.find(router->GetAffiliatedPort());
    if (index == m_portIndex.end())
        return;
    PortRouters& portRouters = m_portRouters[index->second];
    framework::ScriptableVec configs;
    router->GetObjects(configs, CSampleRouterConfig::CLASS_ID);
    for (const framework::CScriptable* config : configs) {
        const auto [it, added] = m_routers.try_emplace(config->GetObjectHandle());
        if (!added)
            continue;
        it->second.port = portRouters.daemon;
        it->second.state = kelvane::CRouterConfig::PROTOCOL_DOWN;
        portRouters.handles.push_back(it->first);
    }
}

void CSampleProtocolSimulator::SaveRouterState(std::uint32_t handle, std::uint16_t state)
{
    const auto it = m_routers.find(handle);
    if (it == m_routers.end())
        return;
    Router& router = it->second;
    if (state == kelvane::CRouterConfig::PROTOCOL_UP && router.state != state) {
        router.upSinceMs = framework::CTaskManager::Instance().NowMs();
        m_advertisingUntilMs = std::max(m_advertisingUntilMs, router.upSinceMs + m_timing.advertiseMs);
    }
    router.state = state;
}

void CSampleProtocolSimulator::StartRouter(std::uint32_t handle, std::uint32_t delayMs)
{
    const auto it = m_routers.find(handle);
    if (it == m_routers.end() || it->second.state == kelvane::CRouterConfig::PROTOCOL_UP)
        return;
    CancelPending(it->second);
    it->second.pendingTask = framework::CTaskManager::Instance().Schedule(delayMs, [this, handle] {
        Router& router = m_routers[handle];
        if (router.pendingTask != 0)
            --m_pendingCount;
        router.pendingTask = 0;
        ReportState(handle, kelvane::CRouterConfig::PROTOCOL_UP);
    });
    if (it->second.pendingTask != 0)
        ++m_pendingCount;
}

void CSampleProtocolSimulator::StopRouter(std::uint32_t handle, std::uint32_t)
{
    const auto it = m_routers.find(handle);
    if (it == m_routers.end())
        return;
    CancelPending(it->second);
    ReportState(handle, kelvane::CRouterConfig::PROTOCOL_DOWN);
}

void CSampleProtocolSimulator::CancelPending(Router& router)
{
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
    const CPortsScope daemonPort(m_ports, it->second.port);
    kelvane::CKelILSimulator::Instance().SetRouterState(handle, state);
}

bool CSampleProtocolSimulator::RoutingEventsInProgress() const
{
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

void CSampleProtocolSimulator::FillRouterStatsMsg(core::CPort* port, molbus::Tm_prenamed_struct& section,
                                                  molbus::Tm_prenamed_struct&, molbus::Tm_prenamed_struct&,
                                                  std::uint32_t handle)
{
    const auto reports = [this, port](const PortRouters& portRouters) {
        return portRouters.daemon == port && (!m_statsPort || portRouters.port == m_statsPort);
    };
    kelvane::ngc_1_bll::NgcStatsNotification_t stats;
    const std::uint64_t now = framework::CTaskManager::Instance().NowMs();
    bool served = false;
    for (const PortRouters& portRouters : m_portRouters) {
        if (!reports(portRouters))
            continue;
        served = true;
        for (std::uint32_t routerHandle : portRouters.handles) {
            if (handle != 0 && handle != routerHandle)
                continue;
            const Router& router = m_routers.at(routerHandle);
            const bool up = router.state == kelvane::CRouterConfig::PROTOCOL_UP;
            kelvane::kelvane_1_bll::BgpResults_t& record = stats.bgpResults.emplace_back();
            record.RoutingResult.BllHandle = routerHandle;
            record.RoutingResult.States = {router.state};
            record.TxOpenCount = up ? 1 : 0;
            record.RxOpenCount = record.TxOpenCount;
            record.TxKeepAliveCount = up ? (now - router.upSinceMs) / KEEP_ALIVE_MS + 1 : 0;
            record.RxKeepAliveCount = record.TxKeepAliveCount;
            record.TxAdvertisedRouteCount = up ? m_timing.routesPerRouter : 0;
        }
    }
    if (served)
        kelvane::WriteRecord(stats, section);
}

void CSampleProtocolSimulator::SendStats()
{
    // Each port's records go in their own notification from its daemon's
    // port, as a daemon reports them: the notifications stay small however
    // large the group.
    for (const PortRouters& portRouters : m_portRouters) {
        if (portRouters.handles.empty())
            continue;
        const CPortsScope daemonPort(m_ports, portRouters.daemon);
        m_statsPort = portRouters.port;
        kelvane::CKelILSimulator::Instance().SendRouterStats(0);
    }
    m_statsPort = nullptr;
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
    StatusCode_t status = StatusCode_t::Failure;
    kelvane::routingtypes_1_bll::DecodeStatusCode(*msg, status);
    if (readable && status == StatusCode_t::Success && (command.ProtocolBits & CSampleRouterConfig::PROTOCOL.bits) != 0) {
        for (std::uint32_t handle : command.EntityIdList) {
            switch (command.ControlType) {
            case ControlType_t::START:
            case ControlType_t::ESTABLISH:
                StartRouter(handle,
                            m_timing.upDelayMs + m_timing.upStaggerMs * static_cast<std::uint32_t>(m_starts++ % 10));
                break;
            case ControlType_t::STOP:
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
    const auto* daemon = static_cast<const SchedulerDaemon*>(context);
    EventSchedulerState_t state;
    state.daemon = daemon->daemon;
    state.daemonState =
        RoutingEventsInProgress() ? EventSchedulerDaemonState_t::IN_PROGRESS : EventSchedulerDaemonState_t::FINISHED;
    auto status = std::make_unique<molbus::Tm_struct>();
    kelvane::WriteRecord(state, *status);
    molbus::Message reply;
    reply.set_request_name(msg->get_request_name());
    reply.set_msg_type(molbus::Message::REPLY);
    reply.add_member_and_own(molbus::Message::BODY, "status", std::move(status));
    *msg = std::move(reply);
}

} // namespace zel::sample
