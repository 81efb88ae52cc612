/*
 * Holds the generator and reaches the route parameters through it each time they are needed, since
 * they can disappear while routes are generated. DoRouteAssignment resets the progress counters
 * before handing off to the family's AssignRoutes. Most getters return 0, false or null once the
 * parameters are gone, while GetCheckedRouteParams asserts instead.
 */
#include "routegen/WizRouteAssignment.h"

#include <cmath>
#include <string>

#include "framework/Exceptions.h"
#include "routegen/RouteGenParams.h"
#include "routegen/RouteTopologyRouteParamsPrefixRouteCounts.h"
#include "routegen/WizRouteGenRouteData.h"
#include "routegen/WizRouteGenerator.h"

namespace zel::kelvane {

CWizRouteAssignment::CWizRouteAssignment(CWizRouteGenerator* generator) : m_routeGenerator(generator) {}

void CWizRouteAssignment::ResetCounters()
{
    m_routesCreated = 0;
    m_blocksCreated = 0;
}

void CWizRouteAssignment::DoRouteAssignment(CRouteTopologyRouteParamsPrefixRouteCounts& counts,
                                            PortPrefixRouteCounts& perPort)
{
    ResetCounters();
    AssignRoutes(counts, perPort);
}

CRouteGenParams* CWizRouteAssignment::GetRouteParams() const
{
    return m_routeGenerator ? m_routeGenerator->GetRouteParams() : nullptr;
}

// Asserts rather than returning null, for callers that cannot go on without parameters.
CRouteGenParams& CWizRouteAssignment::GetCheckedRouteParams() const
{
    ZEL_ASSERT(m_routeGenerator != 0, "Can't find route generator object.");
    CRouteGenParams* params = m_routeGenerator->GetRouteParams();
    ZEL_ASSERT(params != 0, "Can't find route params object.");
    return *params;
}

// Computes the prefix counts afresh from the current parameters just to learn the longest prefix
// length in use.
uint8_t CWizRouteAssignment::GetMaxUsedPrefixLength() const
{
    CRouteTopologyRouteParamsPrefixRouteCounts counts(m_routeGenerator, &GetCheckedRouteParams());
    counts.CalcPrefixRouteCounts();
    return counts.GetMaxUsedPrefixLength();
}

// Prefix step between consecutive routes: the configured increment when it is enabled, otherwise 2
// with aggregation disabled, otherwise 1.
uint32_t CWizRouteAssignment::GetRouteStep() const
{
    const CRouteGenParams* params = GetRouteParams();
    if (params->GetUseIpAddrIncrement())
        return params->GetIpAddrIncrement();
    return params->GetDisableRouteAggregation() ? 2 : 1;
}

// Counts one block and its routes, then posts a status only when the parameters report that it is
// time.
void CWizRouteAssignment::UpdateStatus(const CWizRouteGenRouteData& route)
{
    ++m_blocksCreated;
    m_routesCreated += route.m_count;
    const double progress = GetPercentComplete();
    CRouteGenParams* params = GetRouteParams();
    if (!params || !params->IsTimeForStatus(progress))
        return;
    // The description may come from a route-attribute class of a protocol,
    // which may delete the parameters.
    const std::string text = "Generating " + params->GetRouteDescription();
    if ((params = GetRouteParams()))
        params->SetStatus(text, progress);
}

double CWizRouteAssignment::GetPercentComplete() const
{
    const CRouteGenParams* params = GetRouteParams();
    if (!params)
        return 0.0;
    // Duplicated routes are created on two ports and count twice.
    const double count = params->GetCount();
    // Duplicated routes count twice: 1000 routes at 25% duplication gives a total of 1250, so 625
    // created routes report 50%.
    const double total = count + std::trunc(count * params->GetDuplicationPercentage() / 100.0);
    if (total == 0.0)
        return 0.0;
    return m_routesCreated * 100.0 / total;
}

bool CWizRouteAssignment::IsCreateMultipleRouteBlocks() const
{
    const CRouteGenParams* params = GetRouteParams();
    return params && params->GetCreateMultipleRouteBlocks();
}

uint32_t CWizRouteAssignment::GetRoutesPerBlock() const
{
    const CRouteGenParams* params = GetRouteParams();
    return params ? params->GetRoutesPerBlock() : 0;
}

} // namespace zel::kelvane
