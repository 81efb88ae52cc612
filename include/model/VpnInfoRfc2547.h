#pragma once

#include <cstdint>
#include <string>

#include "common/IpAddress.h"
#include "frame/Export.h"
#include "model/VpnInfo.h"

namespace zel::kelvane {

/// The PE side of a BGP/MPLS IP VPN after RFC 2547.
class KELVANE_EXPORT CVpnInfoRfc2547 : public CVpnInfo {
    KELVANE_DECLARE_META_CLASS(VpnInfoRfc2547)

    static constexpr framework::PropId PROP_PE_IPV4_ADDR = CLASS_ID + 1;
    static constexpr framework::PropId PROP_ROUTE_DISTINGUISHER = CLASS_ID + 2;

    common::CIpAddress GetPeIpv4Addr() const { return GetIp(PROP_PE_IPV4_ADDR); }
    void SetPeIpv4Addr(const common::CIpAddress& address) { Set(PROP_PE_IPV4_ADDR, address); }
    std::string GetRouteDistinguisher() const { return GetString(PROP_ROUTE_DISTINGUISHER); }
    void SetRouteDistinguisher(std::string v) { Set(PROP_ROUTE_DISTINGUISHER, v); }

    /// CVpnInfo's: attaches a new object to its parent VPN id group.
    bool OnCreateDefaultChild() override;

protected:
    // Out of line, as is OnCreateDefaultChild, so that a deriving plug-in
    // never needs the base's unexported members.
    CVpnInfoRfc2547();
    ~CVpnInfoRfc2547() override;
};

} // namespace zel::kelvane
