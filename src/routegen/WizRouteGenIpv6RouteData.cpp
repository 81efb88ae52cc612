/*
 * Builds IPv6 route data. The default is one /64 route with step 1, marked UNIQUE, at a
 * default-constructed address.
 */
#include "routegen/WizRouteGenIpv6RouteData.h"

namespace zel::kelvane {

CWizRouteGenIpv6RouteData::CWizRouteGenIpv6RouteData() : CWizRouteGenRouteData(64, 1, 1, UNIQUE) {}

// Step and count are stored as passed; CreateRouterRoutes passes a count of 0 and sets m_count for
// each block.
CWizRouteGenIpv6RouteData::CWizRouteGenIpv6RouteData(const common::CIpv6Address& address, uint8_t prefixLength,
                                                     const uint32_t& step, const uint32_t& count, RouteUsage usage)
    : CWizRouteGenRouteData(prefixLength, step, count, usage), m_address(address)
{
}

} // namespace zel::kelvane
