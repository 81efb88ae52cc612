/*
 * Reaches the route generator through the gen data the port was added to, or returns null for a
 * port not yet added.
 */
#include "routegen/WizRouteGenPortData.h"

#include "routegen/WizRouteGenData.h"

namespace zel::kelvane {

CWizRouteGenerator* CWizRouteGenPortData::GetRouteGenerator() const
{
    return m_genData ? m_genData->GetRouteGenerator() : nullptr;
}

} // namespace zel::kelvane
