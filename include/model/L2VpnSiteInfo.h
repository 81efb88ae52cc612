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

    static constexpr framework::PropId PROP_PE_IPV4_ADDR = CLASS_ID + 1;
    static constexpr framework::PropId PROP_PE_IPV4_PREFIX_LENGTH = CLASS_ID + 2;

    common::CIpAddress GetPeIpv4Addr() const { return GetIp(PROP_PE_IPV4_ADDR); }
    void SetPeIpv4Addr(const common::CIpAddress& address) { Set(PROP_PE_IPV4_ADDR, address); }
    uint8_t GetPeIpv4PrefixLength() const { return GetU8(PROP_PE_IPV4_PREFIX_LENGTH); }
    void SetPeIpv4PrefixLength(uint8_t length) { Set(PROP_PE_IPV4_PREFIX_LENGTH, length); }

protected:
    CL2VpnSiteInfo() = default;
    ~CL2VpnSiteInfo() override = default;
};

} // namespace zel::kelvane
