#pragma once

#include <cstdint>
#include <string>

#include "common/IpAddress.h"
#include "frame/Export.h"
#include "model/VpnInfo.h"

namespace zel::kelvane {

/// The PE side of a 6PE VPN; its route distinguisher may be empty.
class KELVANE_EXPORT CVpnInfo6Pe : public CVpnInfo {
    KELVANE_DECLARE_META_CLASS(VpnInfo6Pe)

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
    CVpnInfo6Pe();
    ~CVpnInfo6Pe() override;
};

} // namespace zel::kelvane
