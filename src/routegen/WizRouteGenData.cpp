/*
 * Holds the route generator's ports in the order they were added. AddPort also points each port
 * back at this data so the port can reach the generator. GetPorts hands out raw pointers that stay
 * valid until RemoveAll or destruction clears the list.
 */
#include "routegen/WizRouteGenData.h"

#include "framework/Exceptions.h"

namespace zel::kelvane {

CWizRouteGenData::~CWizRouteGenData()
{
    RemoveAll();
}

void CWizRouteGenData::AddPort(CWizRouteGenPortData* port)
{
    m_ports.emplace_back(port);
    port->SetGenData(this);
}

CWizRouteGenPortData* CWizRouteGenData::GetPortAt(int index) const
{
    // An index out of range asserts rather than returning null.
    ZEL_ASSERT(index >= 0 && index < GetPortCount(), "Port index out of range.");
    return m_ports[static_cast<size_t>(index)].get();
}

void CWizRouteGenData::GetPorts(std::vector<CWizRouteGenPortData*>& ports) const
{
    ports.clear();
    for (const auto& port : m_ports)
        ports.push_back(port.get());
}

void CWizRouteGenData::RemoveAll()
{
    m_ports.clear();
}

} // namespace zel::kelvane
