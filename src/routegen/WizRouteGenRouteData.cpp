/*
 * Stores what every route block carries: its usage, its prefix length, its step between prefixes
 * and its number of prefixes.
 */
#include "routegen/WizRouteGenRouteData.h"

namespace zel::kelvane {

CWizRouteGenRouteData::CWizRouteGenRouteData(uint8_t prefixLength, uint32_t step, uint32_t count, RouteUsage usage)
    : m_usage(usage), m_prefixLength(prefixLength), m_step(step), m_count(count)
{
}

} // namespace zel::kelvane
