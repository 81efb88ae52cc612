/*
 * Keeps a router's routes. AddRoute stores the result of Clone rather than the object passed in,
 * and CreateRouterRoutes goes on changing that object after the call.
 */
#include "routegen/WizRouteGenRouterDataRouteList.h"

namespace zel::kelvane {

CWizRouteGenRouterDataRouteList::~CWizRouteGenRouterDataRouteList()
{
    RemoveAll();
}

void CWizRouteGenRouterDataRouteList::AddRoute(const CWizRouteGenRouteData& route)
{
    m_routes.emplace_back(route.Clone());
}

void CWizRouteGenRouterDataRouteList::RemoveAll()
{
    m_routes.clear();
}

} // namespace zel::kelvane
