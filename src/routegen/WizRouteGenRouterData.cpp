/*
 * Finds the route generator and its current parameters by walking up from router to port to gen
 * data. Any missing link along the way gives null.
 */
#include "routegen/WizRouteGenRouterData.h"

#include "routegen/WizRouteGenPortData.h"
#include "routegen/WizRouteGenerator.h"

namespace zel::kelvane {

CWizRouteGenerator* CWizRouteGenRouterData::GetRouteGenerator() const
{
    return m_portData ? m_portData->GetRouteGenerator() : nullptr;
}

CRouteGenParams* CWizRouteGenRouterData::GetCurrentRouteGenParams() const
{
    CWizRouteGenerator* generator = GetRouteGenerator();
    return generator ? generator->GetRouteParams() : nullptr;
}

} // namespace zel::kelvane
