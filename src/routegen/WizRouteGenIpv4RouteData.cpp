/*
 * Builds IPv4 route data. The default is one /24 route with step 1, marked UNIQUE, at a
 * default-constructed address.
 */
#include "routegen/WizRouteGenIpv4RouteData.h"

namespace zel::kelvane {

CWizRouteGenIpv4RouteData::CWizRouteGenIpv4RouteData() : CWizRouteGenRouteData(24, 1, 1, UNIQUE) {}

// Step and count are stored as passed; CreateRouterRoutes passes a count of 0 and sets m_count for
// each block.
CWizRouteGenIpv4RouteData::CWizRouteGenIpv4RouteData(const common::CIpAddress& address, uint8_t prefixLength,
                                                     const uint32_t& step, const uint32_t& count, RouteUsage usage)
    : CWizRouteGenRouteData(prefixLength, step, count, usage), m_address(address)
{
}

} // namespace zel::kelvane
