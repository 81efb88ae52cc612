#pragma once

#include "routegen/WizRouteAssignmentOf.h"

namespace zel::kelvane {

/// The IPv6 route assignment; IPv6 has no reserved ranges.
class KELVANE_EXPORT CWizRouteAssignmentIpv6 : public CWizRouteAssignmentOf<common::CIpv6Address> {
public:
    explicit CWizRouteAssignmentIpv6(CWizRouteGenerator* generator);

    /// Rebuilds the skip ranges so that only [start, end] is usable, start cut
    /// down to the network of the longest prefix length in use. Needs the
    /// generator's current parameters (throws CZelLogicError without them).
    void SetAddressRange(const common::CIpv6Address& start, const common::CIpv6Address& end);
};

} // namespace zel::kelvane
