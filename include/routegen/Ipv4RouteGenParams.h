#pragma once

#include "common/IpAddress.h"
#include "routegen/RouteGenParams.h"

namespace zel::kelvane {

/// Route-generation parameters of IPv4 routes: the address range, the
/// prefix-length range and a custom distribution of 32 shares.
class KELVANE_EXPORT CIpv4RouteGenParams : public CRouteGenParams {
    KELVANE_DECLARE_META_CLASS(Ipv4RouteGenParams)

    static constexpr uint8_t MAX_PREFIX_LENGTH = 32;

    common::CIpAddress GetIpAddrStart() const { return GetIp(0x06029001); }
    void SetIpAddrStart(const common::CIpAddress& v) { Set(0x06029001, v); }
    common::CIpAddress GetIpAddrEnd() const { return GetIp(0x06029002); }
    void SetIpAddrEnd(const common::CIpAddress& v) { Set(0x06029002, v); }
    uint8_t GetPrefixLengthStart() const override { return GetU8(0x06029003); }
    void SetPrefixLengthStart(uint8_t v) { Set(0x06029003, v); }
    uint8_t GetPrefixLengthEnd() const override { return GetU8(0x06029004); }
    void SetPrefixLengthEnd(uint8_t v) { Set(0x06029004, v); }
    uint8_t GetMaxAllowedPrefixLength() const override { return MAX_PREFIX_LENGTH; }
    std::string GetRouteAddrClassDescription() override { return "IPv4"; }

    framework::CollectionProperty<double>& GetPrefixLengthDist() override { return GetCollection<double>(0x06029005); }
    const framework::CollectionProperty<double>& GetPrefixLengthDist() const { return GetCollection<double>(0x06029005); }
    const framework::CollectionProperty<double>& GetConstPrefixLengthDist() const { return GetPrefixLengthDist(); }

protected:
    CIpv4RouteGenParams() = default;
    ~CIpv4RouteGenParams() override = default;
};

} // namespace zel::kelvane
