/*
 * Runs the library's IPv4 route assignment, first noting how many skip ranges are in force, then
 * clears them so the next run starts with none.
 */
#include "SampleRouteAssignmentIpv4.h"

namespace zel::sample {

CSampleRouteAssignmentIpv4::CSampleRouteAssignmentIpv4(kelvane::CWizRouteGenerator* generator)
    : CWizRouteAssignmentIpv4(generator)
{
}

void CSampleRouteAssignmentIpv4::AssignRoutes(kelvane::CRouteTopologyRouteParamsPrefixRouteCounts& counts,
                                              kelvane::PortPrefixRouteCounts& perPort)
{
    m_skipRangesOfLastRun = GetSkipRanges().Size();
    CWizRouteAssignmentOf<common::CIpAddress>::AssignRoutes(counts, perPort);
    ClearSkipRange();
}

} // namespace zel::sample
