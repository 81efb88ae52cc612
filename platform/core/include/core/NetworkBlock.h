#pragma once

#include "common/IpAddress.h"
#include "common/Ipv6Address.h"
#include "core/CoreTypes.h"
#include "core/NetworkEndpoint.h"
#include "framework/FastDelegate.h"

namespace zel::core {

constexpr framework::ClassId CORE_NetworkBlock = 0x0101B000;
constexpr framework::ClassId CORE_Ipv4NetworkBlock = 0x0101C000;
constexpr framework::ClassId CORE_Ipv6NetworkBlock = 0x0101D000;

/// A run of networks: a start list, a prefix length, a count and an
/// increment between consecutive networks (in prefixes of the length).
class CNetworkInterface;

class CNetworkBlock : public CNetworkEndpoint {
    ZEL_CORE_META_CLASS(CORE_NetworkBlock)
public:
    /// Names the interface whose traffic the block's networks use; installed by the block's owner.
    using OutboundInterfaceDelegate = fastdelegate::FastDelegate1<const CNetworkBlock*, CNetworkInterface*>;

    void SetUpperMostOutboundInterfaceDelegate(const OutboundInterfaceDelegate& delegate) { m_outboundIf = delegate; }
    void ClearUpperMostOutboundInterfaceDelegate() { m_outboundIf.Clear(); }
    const OutboundInterfaceDelegate& GetUpperMostOutboundInterfaceDelegate() const { return m_outboundIf; }
    /// What the installed delegate answers; null without one.
    CNetworkInterface* GetUpperMostOutboundInterface() const { return m_outboundIf ? m_outboundIf(this) : nullptr; }

protected:
    ZEL_PLATFORM_CREATABLE;
    CNetworkBlock() = default;

private:
    OutboundInterfaceDelegate m_outboundIf;
};

/// The family-specific block: the properties sit at the class id plus 1 to 4.
template <class Address, framework::ClassId Id>
class CNetworkBlockOf : public CNetworkBlock {
public:
    static constexpr framework::PropId PROP_START_IP_LIST = Id + 1;
    static constexpr framework::PropId PROP_PREFIX_LENGTH = Id + 2;
    static constexpr framework::PropId PROP_NETWORK_COUNT = Id + 3;
    static constexpr framework::PropId PROP_ADDR_INCREMENT = Id + 4;

    framework::CollectionProperty<Address>& GetStartIpList() { return GetCollection<Address>(PROP_START_IP_LIST); }
    const framework::CollectionProperty<Address>& GetStartIpList() const
    {
        return GetCollection<Address>(PROP_START_IP_LIST);
    }
    uint8_t GetPrefixLength() const { return GetU8(PROP_PREFIX_LENGTH); }
    void SetPrefixLength(uint8_t length) { Set(PROP_PREFIX_LENGTH, length); }
    uint32_t GetNetworkCount() const { return GetU32(PROP_NETWORK_COUNT); }
    void SetNetworkCount(uint32_t count) { Set(PROP_NETWORK_COUNT, count); }
    uint32_t GetAddrIncrement() const { return GetU32(PROP_ADDR_INCREMENT); }
    void SetAddrIncrement(uint32_t increment) { Set(PROP_ADDR_INCREMENT, increment); }

protected:
    CNetworkBlockOf() = default;
};

class CIpv4NetworkBlock : public CNetworkBlockOf<common::CIpAddress, CORE_Ipv4NetworkBlock> {
    ZEL_CORE_META_CLASS(CORE_Ipv4NetworkBlock)
protected:
    ZEL_PLATFORM_CREATABLE;
    CIpv4NetworkBlock() = default;
};

class CIpv6NetworkBlock : public CNetworkBlockOf<common::CIpv6Address, CORE_Ipv6NetworkBlock> {
    ZEL_CORE_META_CLASS(CORE_Ipv6NetworkBlock)
protected:
    ZEL_PLATFORM_CREATABLE;
    CIpv6NetworkBlock() = default;
};

} // namespace zel::core
