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

    common::CIpAddress GetPeIpv4Addr() const { return GetIp(CLASS_ID + 1); }
    void SetPeIpv4Addr(const common::CIpAddress& address) { Set(CLASS_ID + 1, address); }
    std::string GetRouteDistinguisher() const { return GetString(CLASS_ID + 2); }
    void SetRouteDistinguisher(std::string v) { Set(CLASS_ID + 2, v); }
    std::string GetRouteTarget() const { return GetString(CLASS_ID + 3); }
    void SetRouteTarget(std::string v) { Set(CLASS_ID + 3, v); }

protected:
    // Out of line, so that a deriving plug-in never needs the base's
    // unexported members.
    CVpnInfoVpls();
    ~CVpnInfoVpls() override;
};

} // namespace zel::kelvane
