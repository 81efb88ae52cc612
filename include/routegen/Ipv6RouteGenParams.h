#pragma once

#include "common/Ipv6Address.h"
#include "routegen/RouteGenParams.h"

namespace zel::kelvane {

/// Route-generation parameters of IPv6 routes: the address range, the
/// prefix-length range and a custom distribution of 128 shares.
class KELVANE_EXPORT CIpv6RouteGenParams : public CRouteGenParams {
    KELVANE_DECLARE_META_CLASS(Ipv6RouteGenParams)

    static constexpr uint8_t MAX_PREFIX_LENGTH = 128;

    common::CIpv6Address GetIpAddrStart() const { return GetIpv6(0x0602A001); }
    void SetIpAddrStart(const common::CIpv6Address& v) { Set(0x0602A001, v); }
    common::CIpv6Address GetIpAddrEnd() const { return GetIpv6(0x0602A002); }
    void SetIpAddrEnd(const common::CIpv6Address& v) { Set(0x0602A002, v); }
    uint8_t GetPrefixLengthStart() const override { return GetU8(0x0602A003); }
    void SetPrefixLengthStart(uint8_t v) { Set(0x0602A003, v); }
    uint8_t GetPrefixLengthEnd() const override { return GetU8(0x0602A004); }
    void SetPrefixLengthEnd(uint8_t v) { Set(0x0602A004, v); }
    uint8_t GetMaxAllowedPrefixLength() const override { return MAX_PREFIX_LENGTH; }
    std::string GetRouteAddrClassDescription() override { return "IPv6"; }

    framework::CollectionProperty<double>& GetPrefixLengthDist() override { return GetCollection<double>(0x0602A005); }
    const framework::CollectionProperty<double>& GetPrefixLengthDist() const { return GetCollection<double>(0x0602A005); }
    const framework::CollectionProperty<double>& GetConstPrefixLengthDist() const { return GetPrefixLengthDist(); }

protected:
    CIpv6RouteGenParams() = default;
    ~CIpv6RouteGenParams() override = default;
};

} // namespace zel::kelvane
