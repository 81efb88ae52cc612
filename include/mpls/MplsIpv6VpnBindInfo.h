#pragma once

#include <string>

#include "mpls/MplsIpv6BindInfo.h"

namespace zel::kelvane {

/// IPv6 prefixes inside the VPN that the route distinguisher names
/// ("AS:Value" or "IPv4:Value").
class KELVANE_EXPORT CMplsIpv6VpnBindInfo : public CMplsIpv6BindInfo {
    KELVANE_DECLARE_META_CLASS(MplsIpv6VpnBindInfo)

    static constexpr framework::PropId PROP_ROUTE_DISTINGUISHER = CLASS_ID + 1;

    std::string GetRouteDistinguisher() const { return GetString(PROP_ROUTE_DISTINGUISHER); }
    void SetRouteDistinguisher(std::string v) { Set(PROP_ROUTE_DISTINGUISHER, v); }

protected:
    CMplsIpv6VpnBindInfo() = default;
    ~CMplsIpv6VpnBindInfo() override = default;
};

} // namespace zel::kelvane
