#pragma once

// Address text for the topology file, which writes two addresses per link
// end: the same text as the C library's inet_ntop (and the address
// utilities' ToString), written without a call or an allocation per address.

#include <cstddef>
#include <cstdint>

#include "common/IpAddress.h"
#include "common/Ipv6Address.h"

namespace zel::kelvane {

/// The longest texts: 255.255.255.255, and eight groups of four digits.
constexpr std::size_t IPV4_TEXT_MAX = 15;
constexpr std::size_t IPV6_TEXT_MAX = 39;

/// An IPv6 address as two numbers, the upper 64 bits first.
struct Ipv6Halves {
    uint64_t high = 0;
    uint64_t low = 0;
};

/// Read through the address's bytes.
Ipv6Halves GetIpv6Halves(const common::CIpv6Address& address);

/// Writes the dotted form of `address` at `out`, which has room for
/// IPV4_TEXT_MAX characters; returns the end of the text. Groups are stored
/// whole: up to two characters of that room past the end are overwritten.
char* WriteIpv4Text(char* out, const common::CIpAddress& address);

/// Writes the address as inet_ntop does at `out`, which has room for
/// IPV6_TEXT_MAX characters: the longest run of two or more zero groups (the
/// first of equal ones) becomes "::", and an IPv4-compatible or IPv4-mapped
/// address ends in dotted form. Returns the end of the text; up to three
/// characters of that room past the end are overwritten.
char* WriteIpv6Text(char* out, const Ipv6Halves& address);
inline char* WriteIpv6Text(char* out, const common::CIpv6Address& address)
{
    return WriteIpv6Text(out, GetIpv6Halves(address));
}

/// Writes `group` (below 2^16) in lower-case hexadecimal without leading
/// zeros (0 as "0"); returns the end. Four characters are stored whatever
/// the length.
char* WriteIpv6Group(char* out, uint32_t group);

} // namespace zel::kelvane
