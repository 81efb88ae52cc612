#pragma once

#include "routegen/WizRouteAssignmentOf.h"

namespace zel::kelvane {

/// The IPv4 route assignment. Besides the range outside the configured
/// addresses it never hands out 0.0.0.0/8, 127.0.0.0/8 and, when asked,
/// the multicast range.
class KELVANE_EXPORT CWizRouteAssignmentIpv4 : public CWizRouteAssignmentOf<common::CIpAddress> {
public:
    explicit CWizRouteAssignmentIpv4(CWizRouteGenerator* generator);

    /// Rebuilds the skip ranges so that only [start, end] less the reserved
    /// ranges is usable, start cut down to the network of the longest prefix
    /// length in use. Needs the generator's current parameters (throws
    /// CZelLogicError without them).
    void SetAddressRange(const common::CIpAddress& start, const common::CIpAddress& end, bool excludeMulticast);
};

} // namespace zel::kelvane
