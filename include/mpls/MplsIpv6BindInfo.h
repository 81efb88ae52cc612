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

    static constexpr framework::PropId PROP_START_IPV6_ADDR = CLASS_ID + 1;
    static constexpr framework::PropId PROP_PREFIX_LENGTH = CLASS_ID + 2;
    static constexpr framework::PropId PROP_NETWORK_COUNT = CLASS_ID + 3;
    static constexpr framework::PropId PROP_ADDR_INCREMENT = CLASS_ID + 4;

    common::CIpv6Address GetStartIpv6Addr() const { return GetIpv6(PROP_START_IPV6_ADDR); }
    void SetStartIpv6Addr(const common::CIpv6Address& v) { Set(PROP_START_IPV6_ADDR, v); }
    uint8_t GetPrefixLength() const { return GetU8(PROP_PREFIX_LENGTH); }
    void SetPrefixLength(uint8_t v) { Set(PROP_PREFIX_LENGTH, v); }
    uint32_t GetNetworkCount() const { return GetU32(PROP_NETWORK_COUNT); }
    void SetNetworkCount(uint32_t v) { Set(PROP_NETWORK_COUNT, v); }
    uint32_t GetAddrIncrement() const { return GetU32(PROP_ADDR_INCREMENT); }
    void SetAddrIncrement(uint32_t v) { Set(PROP_ADDR_INCREMENT, v); }

    /// The step between two consecutive prefixes of the run as a 128-bit
    /// number: AddrIncrement << (128 - PrefixLength). Bits shifted past the
    /// top are lost.
    common::CIpv6Address GetNativeIncrementValue() const;

protected:
    CMplsIpv6BindInfo() = default;
    ~CMplsIpv6BindInfo() override = default;
};

} // namespace zel::kelvane
