#pragma once

#include <cstdint>

#include "common/IpAddress.h"
#include "core/VpnSiteInfo.h"
#include "frame/Export.h"
#include "frame/MetaClassPattern.h"

namespace zel::kelvane {

/// The abstract base of layer-3 (RFC 2547, 6PE) sites; its prefix length is 0 to 32: the attached PE router's address and prefix
/// length, under this class's own property ids.
class KELVANE_EXPORT CL3VpnSiteInfo : public core::CVpnSiteInfo {
    KELVANE_DECLARE_META_CLASS(L3VpnSiteInfo)

    common::CIpAddress GetPeIpv4Addr() const { return GetIp(CLASS_ID + 1); }
    void SetPeIpv4Addr(const common::CIpAddress& address) { Set(CLASS_ID + 1, address); }
    uint8_t GetPeIpv4PrefixLength() const { return GetU8(CLASS_ID + 2); }
    void SetPeIpv4PrefixLength(uint8_t length) { Set(CLASS_ID + 2, length); }

protected:
    CL3VpnSiteInfo() = default;
    ~CL3VpnSiteInfo() override = default;
};

} // namespace zel::kelvane
