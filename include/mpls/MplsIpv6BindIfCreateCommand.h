#pragma once

#include "common/Ipv6Address.h"
#include "frame/Export.h"
#include "frame/MetaClassPattern.h"
#include "mpls/MplsManualBindIfCreateCommand.h"

namespace zel::kelvane {

class CMplsIpv6BindInfo;

/// A manual binding command whose FEC is a run of NetworkCount IPv6 prefixes
/// of PrefixLength bits from StartIpv6Addr, AddrIncrement apart.
class KELVANE_EXPORT CMplsIpv6BindIfCreateCommand : public CMplsManualBindIfCreateCommand {
    KELVANE_DECLARE_META_CLASS(MplsIpv6BindIfCreateCommand)

    static constexpr framework::PropId PROP_START_ADDR = CLASS_ID + 1;
    static constexpr framework::PropId PROP_PREFIX_LENGTH = CLASS_ID + 2;
    static constexpr framework::PropId PROP_NETWORK_COUNT = CLASS_ID + 3;
    static constexpr framework::PropId PROP_ADDR_INCREMENT = CLASS_ID + 4;

    common::CIpv6Address GetStartIpv6Addr() const { return GetIpv6(PROP_START_ADDR); }
    void SetStartIpv6Addr(const common::CIpv6Address& address) { Set(PROP_START_ADDR, address); }
    uint8_t GetPrefixLength() const { return GetU8(PROP_PREFIX_LENGTH); }
    void SetPrefixLength(uint8_t length) { Set(PROP_PREFIX_LENGTH, length); }
    uint32_t GetNetworkCount() const { return GetU32(PROP_NETWORK_COUNT); }
    void SetNetworkCount(uint32_t count) { Set(PROP_NETWORK_COUNT, count); }
    uint32_t GetAddrIncrement() const { return GetU32(PROP_ADDR_INCREMENT); }
    void SetAddrIncrement(uint32_t increment) { Set(PROP_ADDR_INCREMENT, increment); }

protected:
    CMplsIpv6BindIfCreateCommand() = default;
    ~CMplsIpv6BindIfCreateCommand() override = default;

    /// Copies StartIpv6Addr, PrefixLength, NetworkCount and AddrIncrement, in this order.
    void CopyPrefixRange(CMplsIpv6BindInfo& bindInfo) const;
};

} // namespace zel::kelvane
