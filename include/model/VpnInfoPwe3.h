#pragma once

#include <cstdint>

#include "common/IpAddress.h"
#include "frame/Export.h"
#include "model/VpnInfo.h"

namespace zel::kelvane {

/// The PE side of a PWE3 pseudowire.
class KELVANE_EXPORT CVpnInfoPwe3 : public CVpnInfo {
    KELVANE_DECLARE_META_CLASS(VpnInfoPwe3)

    common::CIpAddress GetPeIpv4Addr() const { return GetIp(CLASS_ID + 1); }
    void SetPeIpv4Addr(const common::CIpAddress& address) { Set(CLASS_ID + 1, address); }
    uint32_t GetVcId() const { return GetU32(CLASS_ID + 2); }
    void SetVcId(uint32_t v) { Set(CLASS_ID + 2, v); }

protected:
    // Out of line, so that a deriving plug-in never needs the base's
    // unexported members.
    CVpnInfoPwe3();
    ~CVpnInfoPwe3() override;
};

} // namespace zel::kelvane
