#pragma once

#include "common/IpAddress.h"
#include "routegen/WizRouteGenRouteData.h"

namespace zel::kelvane {

/// An IPv4 route block: its first address and the block description.
class KELVANE_EXPORT CWizRouteGenIpv4RouteData : public CWizRouteGenRouteData {
public:
    /// One unique /24 route at the zero address.
    CWizRouteGenIpv4RouteData();
    CWizRouteGenIpv4RouteData(const common::CIpAddress& address, uint8_t prefixLength, const uint32_t& step,
                              const uint32_t& count, RouteUsage usage);
    CWizRouteGenIpv4RouteData(const CWizRouteGenIpv4RouteData&) = default;
    CWizRouteGenIpv4RouteData& operator=(const CWizRouteGenIpv4RouteData&) = default;
    ~CWizRouteGenIpv4RouteData() override = default;

    RouteType GetType() const override { return IPV4; }
    CWizRouteGenIpv4RouteData* Clone() const override { return new CWizRouteGenIpv4RouteData(*this); }

    common::CIpAddress m_address;
};

} // namespace zel::kelvane
