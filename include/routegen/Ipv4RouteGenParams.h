/*
 * Declares IPv4 route-generation settings as typed properties. Its overrides answer the virtual
 * queries of CRouteGenParams with this class's prefix-length range and distribution, the constant
 * 32 as the longest allowed prefix, and the text "IPv4".
 */
#pragma once

#include "common/IpAddress.h"
#include "routegen/RouteGenParams.h"

namespace zel::kelvane {

/// Route-generation parameters of IPv4 routes: the address range, the
/// prefix-length range and a custom distribution of 32 shares.
class KELVANE_EXPORT CIpv4RouteGenParams : public CRouteGenParams {
    KELVANE_DECLARE_META_CLASS(Ipv4RouteGenParams)

    static constexpr framework::PropId PROP_IP_ADDR_START = CLASS_ID + 1;
    static constexpr framework::PropId PROP_IP_ADDR_END = CLASS_ID + 2;
    static constexpr framework::PropId PROP_PREFIX_LENGTH_START = CLASS_ID + 3;
    static constexpr framework::PropId PROP_PREFIX_LENGTH_END = CLASS_ID + 4;
    static constexpr framework::PropId PROP_PREFIX_LENGTH_DIST = CLASS_ID + 5;

    // The longest IPv4 prefix, one for each of an address's 32 bits; GetMaxAllowedPrefixLength
    // returns it whatever start and end are stored.
    static constexpr uint8_t MAX_PREFIX_LENGTH = 32;

    common::CIpAddress GetIpAddrStart() const { return GetIp(PROP_IP_ADDR_START); }
    void SetIpAddrStart(const common::CIpAddress& v) { Set(PROP_IP_ADDR_START, v); }
    common::CIpAddress GetIpAddrEnd() const { return GetIp(PROP_IP_ADDR_END); }
    void SetIpAddrEnd(const common::CIpAddress& v) { Set(PROP_IP_ADDR_END, v); }
    // These accessors read and write the stored bytes without comparing start to end, or either
    // one to MAX_PREFIX_LENGTH.
    uint8_t GetPrefixLengthStart() const override { return GetU8(PROP_PREFIX_LENGTH_START); }
    void SetPrefixLengthStart(uint8_t v) { Set(PROP_PREFIX_LENGTH_START, v); }
    uint8_t GetPrefixLengthEnd() const override { return GetU8(PROP_PREFIX_LENGTH_END); }
    void SetPrefixLengthEnd(uint8_t v) { Set(PROP_PREFIX_LENGTH_END, v); }
    uint8_t GetMaxAllowedPrefixLength() const override { return MAX_PREFIX_LENGTH; }
    std::string GetRouteAddrClassDescription() override { return "IPv4"; }

    framework::CollectionProperty<double>& GetPrefixLengthDist() override
    {
        return GetCollection<double>(PROP_PREFIX_LENGTH_DIST);
    }
    const framework::CollectionProperty<double>& GetPrefixLengthDist() const
    {
        return GetCollection<double>(PROP_PREFIX_LENGTH_DIST);
    }
    // Since this is const here, the call resolves to the const overload, so there is no recursion;
    // a caller holding a non-const object gets a read-only view without a cast.
    const framework::CollectionProperty<double>& GetConstPrefixLengthDist() const { return GetPrefixLengthDist(); }

protected:
    CIpv4RouteGenParams() = default;
    ~CIpv4RouteGenParams() override = default;
};

} // namespace zel::kelvane
