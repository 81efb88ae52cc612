/*
 * Declares the IPv4 prefix-run bind info, whose four values live in the framework's property store
 * under ids CLASS_ID + 1 to + 4 rather than in fields; each getter and setter reads or writes one
 * of those ids through the base's typed GetIp, GetU8, GetU32 or Set.
 */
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

    static constexpr framework::PropId PROP_START_IP_ADDR = CLASS_ID + 1;
    static constexpr framework::PropId PROP_PREFIX_LENGTH = CLASS_ID + 2;
    static constexpr framework::PropId PROP_NETWORK_COUNT = CLASS_ID + 3;
    static constexpr framework::PropId PROP_ADDR_INCREMENT = CLASS_ID + 4;

    common::CIpAddress GetStartIpAddr() const { return GetIp(PROP_START_IP_ADDR); }
    void SetStartIpAddr(const common::CIpAddress& v) { Set(PROP_START_IP_ADDR, v); }
    // Held in 8 bits and passed through both ways unchecked.
    uint8_t GetPrefixLength() const { return GetU8(PROP_PREFIX_LENGTH); }
    void SetPrefixLength(uint8_t v) { Set(PROP_PREFIX_LENGTH, v); }
    // 32-bit, matching the command properties that CopyPrefixRange copies in.
    uint32_t GetNetworkCount() const { return GetU32(PROP_NETWORK_COUNT); }
    void SetNetworkCount(uint32_t v) { Set(PROP_NETWORK_COUNT, v); }
    uint32_t GetAddrIncrement() const { return GetU32(PROP_ADDR_INCREMENT); }
    void SetAddrIncrement(uint32_t v) { Set(PROP_ADDR_INCREMENT, v); }

protected:
    CMplsIpv4BindInfo() = default;
    ~CMplsIpv4BindInfo() override = default;
};

} // namespace zel::kelvane
