#pragma once

#include "common/IpAddress.h"
#include "frame/Export.h"
#include "frame/MetaClassPattern.h"
#include "mpls/MplsManualBindIfCreateCommand.h"

namespace zel::kelvane {

class CMplsIpv4BindInfo;

/// A manual binding command whose FEC is a run of NetworkCount IPv4 prefixes
/// of PrefixLength bits from StartIpAddr, AddrIncrement apart.
class KELVANE_EXPORT CMplsIpv4BindIfCreateCommand : public CMplsManualBindIfCreateCommand {
    KELVANE_DECLARE_META_CLASS(MplsIpv4BindIfCreateCommand)

    static constexpr framework::PropId PROP_START_ADDR = CLASS_ID + 1;
    static constexpr framework::PropId PROP_PREFIX_LENGTH = CLASS_ID + 2;
    static constexpr framework::PropId PROP_NETWORK_COUNT = CLASS_ID + 3;
    static constexpr framework::PropId PROP_ADDR_INCREMENT = CLASS_ID + 4;

    common::CIpAddress GetStartIpAddr() const { return GetIp(PROP_START_ADDR); }
    void SetStartIpAddr(const common::CIpAddress& address) { Set(PROP_START_ADDR, address); }
    uint8_t GetPrefixLength() const { return GetU8(PROP_PREFIX_LENGTH); }
    void SetPrefixLength(uint8_t length) { Set(PROP_PREFIX_LENGTH, length); }
    uint32_t GetNetworkCount() const { return GetU32(PROP_NETWORK_COUNT); }
    void SetNetworkCount(uint32_t count) { Set(PROP_NETWORK_COUNT, count); }
    uint32_t GetAddrIncrement() const { return GetU32(PROP_ADDR_INCREMENT); }
    void SetAddrIncrement(uint32_t increment) { Set(PROP_ADDR_INCREMENT, increment); }

protected:
    CMplsIpv4BindIfCreateCommand() = default;
    ~CMplsIpv4BindIfCreateCommand() override = default;

    /// Copies StartIpAddr, PrefixLength, NetworkCount and AddrIncrement, in this order.
    void CopyPrefixRange(CMplsIpv4BindInfo& bindInfo) const;
};

} // namespace zel::kelvane
