/*
 * Supplies the IPv6 side of the route-generation parameters. The start and end addresses, the
 * prefix-length bounds and the custom distribution are properties at CLASS_ID + 1 to + 5. The base
 * class's abstract queries are answered with the fixed maximum of 128 and the description "IPv6".
 * The const and non-const GetPrefixLengthDist read the same collection property.
 */
#pragma once

#include "common/Ipv6Address.h"
#include "routegen/RouteGenParams.h"

namespace zel::kelvane {

/// Route-generation parameters of IPv6 routes: the address range, the
/// prefix-length range and a custom distribution of 128 shares.
class KELVANE_EXPORT CIpv6RouteGenParams : public CRouteGenParams {
    KELVANE_DECLARE_META_CLASS(Ipv6RouteGenParams)

    static constexpr framework::PropId PROP_IP_ADDR_START = CLASS_ID + 1;
    static constexpr framework::PropId PROP_IP_ADDR_END = CLASS_ID + 2;
    static constexpr framework::PropId PROP_PREFIX_LENGTH_START = CLASS_ID + 3;
    static constexpr framework::PropId PROP_PREFIX_LENGTH_END = CLASS_ID + 4;
    static constexpr framework::PropId PROP_PREFIX_LENGTH_DIST = CLASS_ID + 5;

    // Caps the prefix-length range, and through GetMaxAllowedPrefixLength it sets the size of the
    // filled distribution: 128 entries, one for each length from 1 to 128.
    static constexpr uint8_t MAX_PREFIX_LENGTH = 128;

    common::CIpv6Address GetIpAddrStart() const { return GetIpv6(PROP_IP_ADDR_START); }
    void SetIpAddrStart(const common::CIpv6Address& v) { Set(PROP_IP_ADDR_START, v); }
    common::CIpv6Address GetIpAddrEnd() const { return GetIpv6(PROP_IP_ADDR_END); }
    void SetIpAddrEnd(const common::CIpv6Address& v) { Set(PROP_IP_ADDR_END, v); }
    uint8_t GetPrefixLengthStart() const override { return GetU8(PROP_PREFIX_LENGTH_START); }
    void SetPrefixLengthStart(uint8_t v) { Set(PROP_PREFIX_LENGTH_START, v); }
    uint8_t GetPrefixLengthEnd() const override { return GetU8(PROP_PREFIX_LENGTH_END); }
    void SetPrefixLengthEnd(uint8_t v) { Set(PROP_PREFIX_LENGTH_END, v); }
    uint8_t GetMaxAllowedPrefixLength() const override { return MAX_PREFIX_LENGTH; }
    std::string GetRouteAddrClassDescription() override { return "IPv6"; }

    framework::CollectionProperty<double>& GetPrefixLengthDist() override
    {
        return GetCollection<double>(PROP_PREFIX_LENGTH_DIST);
    }
    // Reads the same property as the non-const override, so const code can read the distribution
    // too.
    const framework::CollectionProperty<double>& GetPrefixLengthDist() const
    {
        return GetCollection<double>(PROP_PREFIX_LENGTH_DIST);
    }
    // Lets a caller holding a non-const object pick the read-only overload by name.
    const framework::CollectionProperty<double>& GetConstPrefixLengthDist() const { return GetPrefixLengthDist(); }

protected:
    CIpv6RouteGenParams() = default;
    ~CIpv6RouteGenParams() override = default;
};

} // namespace zel::kelvane
