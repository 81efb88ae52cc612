/*
 * An emulated IPv4 interface that keeps its address, prefix length and gateway as scriptable
 * properties under the ids below; each accessor reads or writes one property by id and holds no
 * state of its own.
 */
#pragma once

#include "common/IpAddress.h"
#include "core/NetworkInterface.h"

namespace zel::core {

class CIpv4If : public CEmulatedIf {
    ZEL_CORE_META_CLASS(CORE_Ipv4If)
public:
    static constexpr framework::PropId PROP_ADDRESS = 0x01016001;
    static constexpr framework::PropId PROP_PREFIX_LENGTH = 0x01016002;
    static constexpr framework::PropId PROP_GATEWAY = 0x01016003;

    common::CIpAddress GetAddress() const { return GetIp(PROP_ADDRESS); }
    void SetAddress(const common::CIpAddress& address) { Set(PROP_ADDRESS, address); }
    uint8_t GetPrefixLength() const { return GetU8(PROP_PREFIX_LENGTH); }
    void SetPrefixLength(uint8_t length) { Set(PROP_PREFIX_LENGTH, length); }
    common::CIpAddress GetGateway() const { return GetIp(PROP_GATEWAY); }
    void SetGateway(const common::CIpAddress& address) { Set(PROP_GATEWAY, address); }

protected:
    ZEL_PLATFORM_CREATABLE;
    // Protected, so only the class and its subclasses can construct one directly.
    CIpv4If() = default;
};

} // namespace zel::core
