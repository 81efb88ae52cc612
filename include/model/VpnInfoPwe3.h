#pragma once

#include <cstdint>

#include "common/IpAddress.h"
#include "frame/Export.h"
#include "model/VpnInfo.h"

namespace zel::kelvane {

/// The PE side of a PWE3 pseudowire.
class KELVANE_EXPORT CVpnInfoPwe3 : public CVpnInfo {
    KELVANE_DECLARE_META_CLASS(VpnInfoPwe3)

    static constexpr framework::PropId PROP_PE_IPV4_ADDR = CLASS_ID + 1;
    static constexpr framework::PropId PROP_VC_ID = CLASS_ID + 2;

    common::CIpAddress GetPeIpv4Addr() const { return GetIp(PROP_PE_IPV4_ADDR); }
    void SetPeIpv4Addr(const common::CIpAddress& address) { Set(PROP_PE_IPV4_ADDR, address); }
    uint32_t GetVcId() const { return GetU32(PROP_VC_ID); }
    void SetVcId(uint32_t v) { Set(PROP_VC_ID, v); }

    /// CVpnInfo's: attaches a new object to its parent VPN id group.
    bool OnCreateDefaultChild() override;

protected:
    // Out of line, as is OnCreateDefaultChild, so that a deriving plug-in
    // never needs the base's unexported members.
    CVpnInfoPwe3();
    ~CVpnInfoPwe3() override;
};

} // namespace zel::kelvane
