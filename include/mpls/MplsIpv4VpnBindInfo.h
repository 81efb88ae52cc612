#pragma once

#include <string>

#include "mpls/MplsIpv4BindInfo.h"

namespace zel::kelvane {

/// IPv4 prefixes inside the VPN that the route distinguisher names
/// ("AS:Value" or "IPv4:Value").
class KELVANE_EXPORT CMplsIpv4VpnBindInfo : public CMplsIpv4BindInfo {
    KELVANE_DECLARE_META_CLASS(MplsIpv4VpnBindInfo)

    std::string GetRouteDistinguisher() const { return GetString(CLASS_ID + 1); }
    void SetRouteDistinguisher(std::string v) { Set(CLASS_ID + 1, v); }

protected:
    CMplsIpv4VpnBindInfo() = default;
    ~CMplsIpv4VpnBindInfo() override = default;
};

} // namespace zel::kelvane
