#pragma once

// The label and FEC record of an MPLS interface and its kind, in the
// vocabulary of ngc_1. They live in memory only; no message carries them.
// Multi-byte numbers are host-order integers; byte arrays hold addresses and
// route distinguishers in network order. Every field starts at zero, so two
// records built from the same values compare equal over their full widths.

#include "molbus/EnumMap.h"

#include <array>
#include <cstdint>
#include <vector>

namespace zel::kelvane::ngc_1_bll {

enum class LspType_t : std::int32_t {
    IPV6_PREFIX = 0,
    IPV6_HOST = 1,
    IPV4_PREFIX = 2,
    IPV4_HOST = 3,
    VC = 4,
    RSVP = 5,
    VPLS = 6,
    VPN_IPV4 = 7,
    VPN_IPV6 = 8,
    STATIC = 9,
};
/// An unknown name reads as 10, none of the kinds.
inline constexpr molbus::tm_enum_map LspType_t_map[] = {
    {0, "IPV6_PREFIX"}, {1, "IPV6_HOST"}, {2, "IPV4_PREFIX"}, {3, "IPV4_HOST"}, {4, "VC"},     {5, "RSVP"},
    {6, "VPLS"},        {7, "VPN_IPV4"},  {8, "VPN_IPV6"},    {9, "STATIC"},    {10, nullptr}};

using Ipv6Bytes_t = std::array<std::uint8_t, 16>;
/// An 8-byte route distinguisher or route target.
using RouteBytes_t = std::array<std::uint8_t, 8>;

struct LspInfoIpv6Prefix_t {
    Ipv6Bytes_t address{};
    std::uint8_t prefixLength = 0;
    std::uint32_t count = 0;
    Ipv6Bytes_t skip{};
    friend bool operator==(const LspInfoIpv6Prefix_t&, const LspInfoIpv6Prefix_t&) = default;
};

struct LspInfoIpv6Host_t {
    Ipv6Bytes_t address{};
    std::uint32_t count = 0;
    Ipv6Bytes_t skip{};
    friend bool operator==(const LspInfoIpv6Host_t&, const LspInfoIpv6Host_t&) = default;
};

struct LspInfoIpv4Prefix_t {
    std::uint32_t address = 0;
    std::uint8_t prefixLength = 0;
    std::uint32_t count = 0;
    std::uint32_t skip = 0;
    friend bool operator==(const LspInfoIpv4Prefix_t&, const LspInfoIpv4Prefix_t&) = default;
};

struct LspInfoIpv4Host_t {
    std::uint32_t address = 0;
    std::uint32_t count = 0;
    std::uint32_t skip = 0;
    friend bool operator==(const LspInfoIpv4Host_t&, const LspInfoIpv4Host_t&) = default;
};

struct LspInfoVc_t {
    std::uint32_t vcId = 0;
    std::uint32_t count = 0;
    std::uint32_t skip = 0;
    friend bool operator==(const LspInfoVc_t&, const LspInfoVc_t&) = default;
};

struct LspInfoRsvp_t {
    std::uint32_t tunnelId = 0;
    std::uint32_t lspIndex = 0;
    friend bool operator==(const LspInfoRsvp_t&, const LspInfoRsvp_t&) = default;
};

struct LspInfoVpls_t {
    std::uint16_t farEndVeId = 0;
    std::uint16_t nearEndVeId = 0;
    std::uint16_t count = 0;
    std::uint16_t farEndVeIdSkip = 0;
    std::uint16_t nearEndVeIdSkip = 0;
    /// 0 AS form, 1 IPv4 form, 255 when the text gave no part.
    std::uint16_t routeDistinguisherType = 0;
    RouteBytes_t routeDistinguisherData{};
    RouteBytes_t routeTargetData{};
    friend bool operator==(const LspInfoVpls_t&, const LspInfoVpls_t&) = default;
};

struct LspInfoVpnIpv4_t {
    std::uint8_t prefixLength = 0;
    std::uint16_t routeDistinguisherType = 0;
    std::uint32_t address = 0;
    RouteBytes_t routeDistinguisherData{};
    std::uint32_t count = 0;
    std::uint32_t skip = 0;
    friend bool operator==(const LspInfoVpnIpv4_t&, const LspInfoVpnIpv4_t&) = default;
};

struct LspInfoVpnIpv6_t {
    std::uint8_t prefixLength = 0;
    std::uint16_t routeDistinguisherType = 0;
    Ipv6Bytes_t address{};
    RouteBytes_t routeDistinguisherData{};
    std::uint32_t count = 0;
    Ipv6Bytes_t skip{};
    friend bool operator==(const LspInfoVpnIpv6_t&, const LspInfoVpnIpv6_t&) = default;
};

/// A record of kind k describes its FEC in the vector of kind k; STATIC has none.
struct LspInfo_t {
    /// 10, none of the kinds, until written.
    LspType_t lspType = static_cast<LspType_t>(10);
    std::vector<LspInfoIpv6Prefix_t> lspInfoIpv6Prefix;
    std::vector<LspInfoIpv6Host_t> lspInfoIpv6Host;
    std::vector<LspInfoIpv4Prefix_t> lspInfoIpv4Prefix;
    std::vector<LspInfoIpv4Host_t> lspInfoIpv4Host;
    std::vector<LspInfoVc_t> lspInfoVc;
    std::vector<LspInfoRsvp_t> lspInfoRsvp;
    std::vector<LspInfoVpls_t> lspInfoVpls;
    std::vector<LspInfoVpnIpv4_t> lspInfoVpnIpv4;
    std::vector<LspInfoVpnIpv6_t> lspInfoVpnIpv6;
};

} // namespace zel::kelvane::ngc_1_bll
