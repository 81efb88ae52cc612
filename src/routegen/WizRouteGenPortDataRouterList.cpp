/*
 * Keeps a port's routers in the order they were added and passes routes to one of them by index.
 * AddRouter points each router back at this list, so the router can reach the generator.
 */
#include "routegen/WizRouteGenPortDataRouterList.h"

#include "framework/Exceptions.h"

namespace zel::kelvane {

CWizRouteGenPortDataRouterList::~CWizRouteGenPortDataRouterList()
{
    RemoveAll();
}

CWizRouteGenRouterData* CWizRouteGenPortDataRouterList::GetRouterAt(int index) const
{
    ZEL_ASSERT(index >= 0 && static_cast<size_t>(index) < m_routers.size(), "Router index out of range.");
    return m_routers[static_cast<size_t>(index)].get();
}

// The index is the router's position in AddRouter order; an invalid index asserts in GetRouterAt.
void CWizRouteGenPortDataRouterList::AddRoute(int routerIndex, const CWizRouteGenRouteData& route)
{
    GetRouterAt(routerIndex)->AddRoute(route);
}

void CWizRouteGenPortDataRouterList::AddRouter(CWizRouteGenRouterData* router)
{
    m_routers.emplace_back(router);
    router->SetPortData(this);
}

void CWizRouteGenPortDataRouterList::RemoveAll()
{
    m_routers.clear();
}

} // namespace zel::kelvane
