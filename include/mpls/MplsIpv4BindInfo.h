#pragma once

#include "common/IpAddress.h"
#include "core/MplsBindInfo.h"
#include "frame/Export.h"
#include "frame/MetaClassPattern.h"

namespace zel::kelvane {

/// The labels of an MPLS interface bound to a run of NetworkCount IPv4
/// prefixes of PrefixLength bits from StartIpAddr, AddrIncrement apart.
class KELVANE_EXPORT CMplsIpv4BindInfo : public core::CMplsBindInfo {
    KELVANE_DECLARE_META_CLASS(MplsIpv4BindInfo)

    common::CIpAddress GetStartIpAddr() const { return GetIp(CLASS_ID + 1); }
    void SetStartIpAddr(const common::CIpAddress& v) { Set(CLASS_ID + 1, v); }
    uint8_t GetPrefixLength() const { return GetU8(CLASS_ID + 2); }
    void SetPrefixLength(uint8_t v) { Set(CLASS_ID + 2, v); }
    uint32_t GetNetworkCount() const { return GetU32(CLASS_ID + 3); }
    void SetNetworkCount(uint32_t v) { Set(CLASS_ID + 3, v); }
    uint32_t GetAddrIncrement() const { return GetU32(CLASS_ID + 4); }
    void SetAddrIncrement(uint32_t v) { Set(CLASS_ID + 4, v); }

protected:
    CMplsIpv4BindInfo() = default;
    ~CMplsIpv4BindInfo() override = default;
};

} // namespace zel::kelvane
