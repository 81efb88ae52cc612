#pragma once

#include <cstdint>

#include "common/IpAddress.h"
#include "core/VpnSiteInfo.h"
#include "frame/Export.h"
#include "frame/MetaClassPattern.h"

namespace zel::kelvane {

/// The abstract base of layer-2 (VPLS) sites; its prefix length takes any u8: the attached PE router's address and prefix
/// length, under this class's own property ids.
class KELVANE_EXPORT CL2VpnSiteInfo : public core::CVpnSiteInfo {
    KELVANE_DECLARE_META_CLASS(L2VpnSiteInfo)

    common::CIpAddress GetPeIpv4Addr() const { return GetIp(CLASS_ID + 1); }
    void SetPeIpv4Addr(const common::CIpAddress& address) { Set(CLASS_ID + 1, address); }
    uint8_t GetPeIpv4PrefixLength() const { return GetU8(CLASS_ID + 2); }
    void SetPeIpv4PrefixLength(uint8_t length) { Set(CLASS_ID + 2, length); }

protected:
    CL2VpnSiteInfo() = default;
    ~CL2VpnSiteInfo() override = default;
};

} // namespace zel::kelvane
