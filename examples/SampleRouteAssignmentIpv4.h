#pragma once

#include <cstddef>

#include "routegen/WizRouteAssignmentIpv4.h"

namespace zel::sample {

/// The sample's IPv4 assignment: the library's, with the sample's own range
/// skipped as well. Its skip ranges serve one run: they are cleared after it.
class CSampleRouteAssignmentIpv4 : public kelvane::CWizRouteAssignmentIpv4 {
public:
    explicit CSampleRouteAssignmentIpv4(kelvane::CWizRouteGenerator* generator);

    void AssignRoutes(kelvane::CRouteTopologyRouteParamsPrefixRouteCounts& counts,
                      kelvane::PortPrefixRouteCounts& perPort) override;
    /// The skip ranges in force during the last run.
    size_t GetSkipRangesOfLastRun() const { return m_skipRangesOfLastRun; }

private:
    size_t m_skipRangesOfLastRun = 0;
};

} // namespace zel::sample
