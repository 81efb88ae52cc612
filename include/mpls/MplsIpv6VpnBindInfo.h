#pragma once

#include <string>

#include "mpls/MplsIpv6BindInfo.h"

namespace zel::kelvane {

/// IPv6 prefixes inside the VPN that the route distinguisher names
/// ("AS:Value" or "IPv4:Value").
class KELVANE_EXPORT CMplsIpv6VpnBindInfo : public CMplsIpv6BindInfo {
    KELVANE_DECLARE_META_CLASS(MplsIpv6VpnBindInfo)

    std::string GetRouteDistinguisher() const { return GetString(CLASS_ID + 1); }
    void SetRouteDistinguisher(std::string v) { Set(CLASS_ID + 1, v); }

protected:
    CMplsIpv6VpnBindInfo() = default;
    ~CMplsIpv6VpnBindInfo() override = default;
};

} // namespace zel::kelvane
