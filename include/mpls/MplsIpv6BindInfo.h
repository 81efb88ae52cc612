#pragma once

#include "common/Ipv6Address.h"
#include "core/MplsBindInfo.h"
#include "frame/Export.h"
#include "frame/MetaClassPattern.h"

namespace zel::kelvane {

/// The labels of an MPLS interface bound to a run of NetworkCount IPv6
/// prefixes of PrefixLength bits from StartIpv6Addr, AddrIncrement apart.
class KELVANE_EXPORT CMplsIpv6BindInfo : public core::CMplsBindInfo {
    KELVANE_DECLARE_META_CLASS(MplsIpv6BindInfo)

    common::CIpv6Address GetStartIpv6Addr() const { return GetIpv6(CLASS_ID + 1); }
    void SetStartIpv6Addr(const common::CIpv6Address& v) { Set(CLASS_ID + 1, v); }
    uint8_t GetPrefixLength() const { return GetU8(CLASS_ID + 2); }
    void SetPrefixLength(uint8_t v) { Set(CLASS_ID + 2, v); }
    uint32_t GetNetworkCount() const { return GetU32(CLASS_ID + 3); }
    void SetNetworkCount(uint32_t v) { Set(CLASS_ID + 3, v); }
    uint32_t GetAddrIncrement() const { return GetU32(CLASS_ID + 4); }
    void SetAddrIncrement(uint32_t v) { Set(CLASS_ID + 4, v); }

    /// The step between two consecutive prefixes of the run as a 128-bit
    /// number: AddrIncrement << (128 - PrefixLength). Bits shifted past the
    /// top are lost.
    common::CIpv6Address GetNativeIncrementValue() const;

protected:
    CMplsIpv6BindInfo() = default;
    ~CMplsIpv6BindInfo() override = default;
};

} // namespace zel::kelvane
