/*
 * Sets the IPv6 skip ranges to everything below the start, rounded down to the network of the
 * longest prefix in use, and everything above the end.
 */
#include "routegen/WizRouteAssignmentIpv6.h"

namespace zel::kelvane {

using common::CIpv6Address;

CWizRouteAssignmentIpv6::CWizRouteAssignmentIpv6(CWizRouteGenerator* generator)
    : CWizRouteAssignmentOf<CIpv6Address>(generator)
{
}

void CWizRouteAssignmentIpv6::SetAddressRange(const CIpv6Address& start, const CIpv6Address& end)
{
    ClearSkipRange();
    const uint8_t longest = GetMaxUsedPrefixLength();
    const CIpv6Address s = longest > 0 ? start.GetNetwork(longest) : start;
    const CIpv6Address allOnes(~uint64_t{0}, ~uint64_t{0});
    // A start of all zeros leaves nothing below it, and an end of all ones leaves nothing above
    // it; s - 1 and end + 1 are only computed where they cannot wrap.
    if (s > CIpv6Address())
        m_skipRanges.Insert(Range(CIpv6Address(), s - 1u));
    if (end < allOnes)
        m_skipRanges.Insert(Range(end + 1u, allOnes));
    // Something must stay excluded: the all-ones address then.
    if (m_skipRanges.Empty())
        m_skipRanges.Insert(Range(allOnes, allOnes));
}

} // namespace zel::kelvane
