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

    common::CIpAddress GetPeIpv4Addr() const { return GetIp(CLASS_ID + 1); }
    void SetPeIpv4Addr(const common::CIpAddress& address) { Set(CLASS_ID + 1, address); }
    std::string GetRouteDistinguisher() const { return GetString(CLASS_ID + 2); }
    void SetRouteDistinguisher(std::string v) { Set(CLASS_ID + 2, v); }

protected:
    // Out of line, so that a deriving plug-in never needs the base's
    // unexported members.
    CVpnInfo6Pe();
    ~CVpnInfo6Pe() override;
};

} // namespace zel::kelvane
