#pragma once

#include "common/Ipv6Address.h"
#include "routegen/WizRouteGenRouteData.h"

namespace zel::kelvane {

/// An IPv6 route block: its first address and the block description.
class KELVANE_EXPORT CWizRouteGenIpv6RouteData : public CWizRouteGenRouteData {
public:
    /// One unique /64 route at the zero address.
    CWizRouteGenIpv6RouteData();
    CWizRouteGenIpv6RouteData(const common::CIpv6Address& address, uint8_t prefixLength, const uint32_t& step,
                              const uint32_t& count, RouteUsage usage);
    CWizRouteGenIpv6RouteData(const CWizRouteGenIpv6RouteData&) = default;
    CWizRouteGenIpv6RouteData& operator=(const CWizRouteGenIpv6RouteData&) = default;
    ~CWizRouteGenIpv6RouteData() override = default;

    RouteType GetType() const override { return IPV6; }
    CWizRouteGenIpv6RouteData* Clone() const override { return new CWizRouteGenIpv6RouteData(*this); }

    common::CIpv6Address m_address;
};

} // namespace zel::kelvane
