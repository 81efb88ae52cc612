#pragma once

#include <cstdint>
#include <string>

#include "common/IpAddress.h"
#include "frame/Export.h"
#include "model/VpnInfo.h"

namespace zel::kelvane {

/// The PE side of a VPLS.
class KELVANE_EXPORT CVpnInfoVpls : public CVpnInfo {
    KELVANE_DECLARE_META_CLASS(VpnInfoVpls)

    static constexpr framework::PropId PROP_PE_IPV4_ADDR = CLASS_ID + 1;
    static constexpr framework::PropId PROP_ROUTE_DISTINGUISHER = CLASS_ID + 2;
    static constexpr framework::PropId PROP_ROUTE_TARGET = CLASS_ID + 3;

    common::CIpAddress GetPeIpv4Addr() const { return GetIp(PROP_PE_IPV4_ADDR); }
    void SetPeIpv4Addr(const common::CIpAddress& address) { Set(PROP_PE_IPV4_ADDR, address); }
    std::string GetRouteDistinguisher() const { return GetString(PROP_ROUTE_DISTINGUISHER); }
    void SetRouteDistinguisher(std::string v) { Set(PROP_ROUTE_DISTINGUISHER, v); }
    std::string GetRouteTarget() const { return GetString(PROP_ROUTE_TARGET); }
    void SetRouteTarget(std::string v) { Set(PROP_ROUTE_TARGET, v); }

    /// CVpnInfo's: attaches a new object to its parent VPN id group.
    bool OnCreateDefaultChild() override;

protected:
    // Out of line, as is OnCreateDefaultChild, so that a deriving plug-in
    // never needs the base's unexported members.
    CVpnInfoVpls();
    ~CVpnInfoVpls() override;
};

} // namespace zel::kelvane
