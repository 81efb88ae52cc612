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

    common::CIpAddress GetPeIpv4Addr() const { return GetIp(CLASS_ID + 1); }
    void SetPeIpv4Addr(const common::CIpAddress& address) { Set(CLASS_ID + 1, address); }
    std::string GetRouteDistinguisher() const { return GetString(CLASS_ID + 2); }
    void SetRouteDistinguisher(std::string v) { Set(CLASS_ID + 2, v); }

protected:
    // Out of line, so that a deriving plug-in never needs the base's
    // unexported members.
    CVpnInfoRfc2547();
    ~CVpnInfoRfc2547() override;
};

} // namespace zel::kelvane
