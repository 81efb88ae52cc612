/*
 * The IPv6 counterpart of the IPv4 interface: its address, prefix length and gateway are
 * scriptable properties under the ids below, read and written by id, with no state held in the
 * object itself.
 */
#pragma once

#include "common/Ipv6Address.h"
#include "core/NetworkInterface.h"

namespace zel::core {

class CIpv6If : public CEmulatedIf {
    ZEL_CORE_META_CLASS(CORE_Ipv6If)
public:
    // These ids differ from the IPv4 interface's only in their 0x01017 block, so the two classes
    // share no property id.
    static constexpr framework::PropId PROP_ADDRESS = 0x01017001;
    static constexpr framework::PropId PROP_PREFIX_LENGTH = 0x01017002;
    static constexpr framework::PropId PROP_GATEWAY = 0x01017003;

    common::CIpv6Address GetAddress() const { return GetIpv6(PROP_ADDRESS); }
    void SetAddress(const common::CIpv6Address& address) { Set(PROP_ADDRESS, address); }
    uint8_t GetPrefixLength() const { return GetU8(PROP_PREFIX_LENGTH); }
    void SetPrefixLength(uint8_t length) { Set(PROP_PREFIX_LENGTH, length); }
    common::CIpv6Address GetGateway() const { return GetIpv6(PROP_GATEWAY); }
    void SetGateway(const common::CIpv6Address& address) { Set(PROP_GATEWAY, address); }

protected:
    ZEL_PLATFORM_CREATABLE;
    CIpv6If() = default;
};

} // namespace zel::core
