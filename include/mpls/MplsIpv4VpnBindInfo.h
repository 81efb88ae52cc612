#pragma once

#include <string>

#include "mpls/MplsIpv4BindInfo.h"

namespace zel::kelvane {

/// IPv4 prefixes inside the VPN that the route distinguisher names
/// ("AS:Value" or "IPv4:Value").
class KELVANE_EXPORT CMplsIpv4VpnBindInfo : public CMplsIpv4BindInfo {
    KELVANE_DECLARE_META_CLASS(MplsIpv4VpnBindInfo)

    static constexpr framework::PropId PROP_ROUTE_DISTINGUISHER = CLASS_ID + 1;

    std::string GetRouteDistinguisher() const { return GetString(PROP_ROUTE_DISTINGUISHER); }
    void SetRouteDistinguisher(std::string v) { Set(PROP_ROUTE_DISTINGUISHER, v); }

protected:
    CMplsIpv4VpnBindInfo() = default;
    ~CMplsIpv4VpnBindInfo() override = default;
};

} // namespace zel::kelvane
