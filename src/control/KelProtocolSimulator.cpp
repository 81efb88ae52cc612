/*
 * Tracks a simulation's ports and passes the routers affiliated with them to AddRouter. Each port
 * is held twice: m_ports keeps the raw pointer, and m_portHandles maps that pointer to the object
 * handle read when the port was seen. A deleted port can therefore still be matched and removed by
 * handle without touching its memory. GetLivePortHandles and FindLivePort prune both containers as
 * they meet dead ports. UpdateRouterList works from handles only. The router state, start, stop
 * and message-filling methods do nothing here.
 */
#include "control/KelProtocolSimulator.h"

#include <vector>

#include "core/CoreTypes.h"
#include "core/Port.h"
#include "core/Router.h"
#include "frame/FileLogger.h"
#include "frame/LiveObject.h"
#include "framework/Scriptable.h"

namespace zel::kelvane {
namespace {

// Logger for this file; DropPort writes its warnings here.
CFileLogger s_log("vorsand.kelvane");

} // namespace

CKelProtocolSimulator::CKelProtocolSimulator() = default;

CKelProtocolSimulator::CKelProtocolSimulator(molbus::Message* message) : m_message(message) {}

// Copying is member-wise, so a copy starts with the source's port pointers, recorded handles and
// message.
CKelProtocolSimulator::CKelProtocolSimulator(const CKelProtocolSimulator& other) = default;

CKelProtocolSimulator& CKelProtocolSimulator::operator=(const CKelProtocolSimulator& other) = default;

CKelProtocolSimulator::~CKelProtocolSimulator() = default;

void CKelProtocolSimulator::AddPort(core::CPort* port)
{
    // A null pointer is still inserted into the set but gets no recorded handle;
    // GetLivePortHandles skips it.
    m_ports.insert(port);
    // The handle is read now, while the pointer is known good, because later checks compare
    // handles only.
    if (port)
        m_portHandles[port] = port->GetObjectHandle();
}

std::vector<framework::ObjectHandle> CKelProtocolSimulator::GetLivePortHandles()
{
    std::vector<framework::ObjectHandle> handles;
    // An entry whose port a derived simulator took out of the set goes too.
    std::erase_if(m_portHandles, [this](const auto& entry) {
        // The map's keys are const pointers, so the cast is needed to look them up in the set.
        return !m_ports.contains(const_cast<core::CPort*>(entry.first));
    });
    // A copy: the ports that are gone leave the set on the way.
    for (core::CPort* port : std::set<core::CPort*>(m_ports)) {
        if (!port)
            continue;
        auto recorded = m_portHandles.find(port);
        // A port that entered the set without AddPort gets its handle recorded here the first time
        // it is seen.
        if (recorded == m_portHandles.end())
            recorded = m_portHandles.emplace(port, port->GetObjectHandle()).first;
        // FindLivePort drops a dead port from both containers. Example: with ports A and B, where
        // B is deleted, the result holds only A's handle and m_ports ends as {A}.
        if (FindLivePort(recorded->second))
            handles.push_back(recorded->second);
    }
    return handles;
}

core::CPort* CKelProtocolSimulator::FindLivePort(framework::ObjectHandle handle)
{
    if (auto* port = FindLiveObject<core::CPort>(handle))
        return port;
    DropPort(handle);
    return nullptr;
}

void CKelProtocolSimulator::DropPort(framework::ObjectHandle handle)
{
    // By the recorded handle, never through the pointer: the port may be freed.
    for (auto it = m_ports.begin(); it != m_ports.end();) {
        const auto recorded = m_portHandles.find(*it);
        if (recorded != m_portHandles.end() && recorded->second == handle) {
            KELVANE_LOG(s_log, framework::LOG_WARN,
                        "Port handle " << handle << " was deleted; dropped from the simulation's ports");
            m_portHandles.erase(recorded);
            it = m_ports.erase(it);
        } else {
            ++it;
        }
    }
}

// Does nothing here; both UpdateRouterList and the handle overload reach routers through this
// overload.
void CKelProtocolSimulator::AddRouter(core::CRouter*) {}

void CKelProtocolSimulator::AddRouter(std::uint32_t handle)
{
    if (auto* router = FindObject<core::CRouter>(handle))
        AddRouter(router);
}

void CKelProtocolSimulator::UpdateRouterList()
{
    // AddRouter is the derived simulator's code, which may delete routers
    // and ports: both are found again by handle before each call.
    for (const framework::ObjectHandle portHandle : GetLivePortHandles()) {
        const core::CPort* port = FindLivePort(portHandle);
        if (!port)
            continue;
        framework::ScriptableVec routers;
        // Collects the routers tied to this port by the REL_AFFILIATED_PORT relation.
        port->GetObjects(routers, core::CRouter::CLASS_ID, framework::RelationType(core::REL_AFFILIATED_PORT, 1));
        for (const framework::ObjectHandle router : HandlesOf(routers))
            if (auto* live = FindLiveObject<core::CRouter>(router))
                AddRouter(live);
    }
}

// These router state, start and stop methods ignore their arguments and do nothing here.
void CKelProtocolSimulator::SaveRouterState(std::uint32_t, std::uint16_t) {}
void CKelProtocolSimulator::SaveRouterState(std::uint16_t) {}
void CKelProtocolSimulator::SaveRouterStates(std::uint32_t, std::uint16_t, std::uint16_t) {}
void CKelProtocolSimulator::SaveRouterStates(std::uint16_t, std::uint16_t) {}
void CKelProtocolSimulator::StartRouter(std::uint32_t, std::uint32_t) {}
void CKelProtocolSimulator::StopRouter(std::uint32_t, std::uint32_t) {}

// The message-filling methods likewise leave every message untouched.
void CKelProtocolSimulator::FillRouterStateMsg(core::CPort*, molbus::Tm_prenamed_struct&, std::uint32_t) {}

void CKelProtocolSimulator::FillRouterStatsMsg(core::CPort*, molbus::Tm_prenamed_struct&, molbus::Tm_prenamed_struct&,
                                               molbus::Tm_prenamed_struct&, molbus::Tm_prenamed_struct&,
                                               molbus::Tm_prenamed_struct&, std::uint32_t)
{
}

void CKelProtocolSimulator::FillRouterStatsMsg(core::CPort*, molbus::Tm_prenamed_struct&, molbus::Tm_prenamed_struct&,
                                               molbus::Tm_prenamed_struct&, molbus::Tm_prenamed_struct&,
                                               molbus::Tm_prenamed_struct&, molbus::Tm_prenamed_struct&,
                                               molbus::Tm_prenamed_struct&, molbus::Tm_prenamed_struct&, std::uint32_t)
{
}

void CKelProtocolSimulator::FillRouterStatsMsg(core::CPort*, molbus::Tm_prenamed_struct&, molbus::Tm_prenamed_struct&,
                                               molbus::Tm_prenamed_struct&, std::uint32_t)
{
}

void CKelProtocolSimulator::FillRouterStatsMsg(core::CPort*, molbus::Tm_prenamed_struct&, molbus::Tm_prenamed_struct&,
                                               std::uint32_t)
{
}

} // namespace zel::kelvane
