/*
 * Sets the IPv4 skip ranges: the two fixed low ranges always, the multicast range when
 * excludeMulticast is set, and everything outside the requested start and end.
 */
#include "routegen/WizRouteAssignmentIpv4.h"

namespace zel::kelvane {

using common::CIpAddress;

CWizRouteAssignmentIpv4::CWizRouteAssignmentIpv4(CWizRouteGenerator* generator)
    : CWizRouteAssignmentOf<CIpAddress>(generator)
{
}

void CWizRouteAssignmentIpv4::SetAddressRange(const CIpAddress& start, const CIpAddress& end, bool excludeMulticast)
{
    ClearSkipRange();
    m_skipRanges.Insert(Range(CIpAddress(0x00000000), CIpAddress(0x00FFFFFF)));
    m_skipRanges.Insert(Range(CIpAddress(0x7F000000), CIpAddress(0x7FFFFFFF)));
    if (excludeMulticast)
        m_skipRanges.Insert(Range(CIpAddress(0xE0000000), CIpAddress(0xEFFFFFFF)));

    const uint8_t longest = GetMaxUsedPrefixLength();
    CIpAddress s = longest > 0 ? start.GetNetwork(longest) : start;
    if (s > CIpAddress(1))
        s = s - 1u;
    CIpAddress e = end;
    // The upper skip begins one past end, unless end is already all ones, in which case it covers
    // only that address.
    if (e < CIpAddress(0xFFFFFFFF))
        e = e + 1u;
    m_skipRanges.Insert(Range(CIpAddress(), s));
    m_skipRanges.Insert(Range(e, CIpAddress(0xFFFFFFFF)));
}

} // namespace zel::kelvane
