#include "control/KelProtocolSimulator.h"

#include <vector>

#include "core/CoreTypes.h"
#include "core/Port.h"
#include "core/Router.h"
#include "frame/LiveObject.h"
#include "framework/Scriptable.h"

namespace zel::kelvane {

CKelProtocolSimulator::CKelProtocolSimulator() = default;

CKelProtocolSimulator::CKelProtocolSimulator(molbus::Message* message) : m_message(message) {}

CKelProtocolSimulator::CKelProtocolSimulator(const CKelProtocolSimulator& other) = default;

CKelProtocolSimulator& CKelProtocolSimulator::operator=(const CKelProtocolSimulator& other) = default;

CKelProtocolSimulator::~CKelProtocolSimulator() = default;

void CKelProtocolSimulator::AddPort(core::CPort* port) { m_ports.insert(port); }

void CKelProtocolSimulator::AddRouter(core::CRouter*) {}

void CKelProtocolSimulator::AddRouter(std::uint32_t handle)
{
    if (auto* router = FindObject<core::CRouter>(handle))
        AddRouter(router);
}

void CKelProtocolSimulator::UpdateRouterList()
{
    for (core::CPort* port : m_ports) {
        framework::ScriptableVec routers;
        port->GetObjects(routers, core::CRouter::CLASS_ID, framework::RelationType(core::REL_AFFILIATED_PORT, 1));
        for (framework::CScriptable* object : routers)
            AddRouter(static_cast<core::CRouter*>(object));
    }
}

void CKelProtocolSimulator::SaveRouterState(std::uint32_t, std::uint16_t) {}
void CKelProtocolSimulator::SaveRouterState(std::uint16_t) {}
void CKelProtocolSimulator::SaveRouterStates(std::uint32_t, std::uint16_t, std::uint16_t) {}
void CKelProtocolSimulator::SaveRouterStates(std::uint16_t, std::uint16_t) {}
void CKelProtocolSimulator::StartRouter(std::uint32_t, std::uint32_t) {}
void CKelProtocolSimulator::StopRouter(std::uint32_t, std::uint32_t) {}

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
