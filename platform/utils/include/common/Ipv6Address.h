#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <span>
#include <string>

namespace zel::common {

/// An IPv6 address, held as a 128-bit number in two 64-bit halves. Arithmetic
/// wraps modulo 2^128 and addresses order by that number.
///
/// The prefix operations (`RoundUpToPrefix`, `GetNextIp`, `Subtract`,
/// `Divide`) use the block of a prefix length L, 2^((128 - L) mod 128): a
/// length of 0 thus steps by single addresses, as 128 does, and the distance
/// between prefixes, step * block, is taken modulo 2^128.
class CIpv6Address
{
public:
    static constexpr uint8_t MAX_PREFIX_LENGTH = 128;
    static constexpr std::size_t SIZE = 16;

    /// The zero address ::.
    constexpr CIpv6Address() = default;
    /// From the upper and the lower 64 bits: (0, 1) is ::1.
    constexpr CIpv6Address(uint64_t high, uint64_t low) : m_high(high), m_low(low) {}
    /// From the sixteen bytes in network order.
    explicit CIpv6Address(std::span<const uint8_t, SIZE> bytes);

    /// Parses IPv6 text (RFC 4291 forms, "::" and a trailing dotted quad
    /// included). Returns false and leaves the address unchanged when the
    /// text is not an IPv6 address.
    bool CopyFromString(const std::string& text);
    /// The compressed text form (RFC 5952 style), e.g. "2001:db8::1".
    std::string ToString() const;

    constexpr uint64_t GetHigh() const { return m_high; }
    constexpr uint64_t GetLow() const { return m_low; }
    /// The bytes in network order.
    std::array<uint8_t, SIZE> GetBytes() const;
    /// Byte `index` in network order (0 is the most significant). Throws
    /// std::out_of_range for an index of SIZE or more.
    uint8_t GetByte(std::size_t index) const;
    void SetByte(std::size_t index, uint8_t value);

    static constexpr uint8_t GetMaxPrefixLength() { return MAX_PREFIX_LENGTH; }
    /// The leading `prefixLength` bits set; 0 gives ::, 128 or more all ones.
    static CIpv6Address MaskFromPrefixLength(uint8_t prefixLength);
    /// The address with every bit after the first `prefixLength` cleared.
    CIpv6Address GetNetwork(uint8_t prefixLength) const;
    /// The address with the first `prefixLength` bits cleared.
    CIpv6Address GetHost(uint8_t prefixLength) const;
    /// Replaces the bits after the first `prefixLength` by those of `host`.
    CIpv6Address& SetHost(const CIpv6Address& host, uint8_t prefixLength);

    /// fe80::/10.
    bool IsLinkLocalAddr() const;

    /// The smallest multiple of the block of `prefixLength` not below this
    /// address; an address in the last, incomplete prefix rounds to ::.
    CIpv6Address RoundUpToPrefix(uint8_t prefixLength) const;
    /// This address plus step * block * count: the first address of the
    /// count-th next prefix.
    CIpv6Address GetNextIp(uint8_t prefixLength, uint32_t step, uint32_t count) const;
    /// This address minus step * block * count.
    CIpv6Address Subtract(uint8_t prefixLength, uint32_t step, uint32_t count) const;
    /// The number of whole distances step * block that fit in this address,
    /// rounded down; a number above 2^32 - 1 gives 2^32 - 1. Throws
    /// std::invalid_argument when the distance is 0 (a step of 0, or one
    /// whose product with the block is a multiple of 2^128).
    uint32_t Divide(uint8_t prefixLength, uint32_t step) const;

    constexpr CIpv6Address operator+(const CIpv6Address& other) const
    {
        const uint64_t low = m_low + other.m_low;
        return CIpv6Address(m_high + other.m_high + (low < m_low ? 1 : 0), low);
    }
    constexpr CIpv6Address operator-(const CIpv6Address& other) const
    {
        return CIpv6Address(m_high - other.m_high - (m_low < other.m_low ? 1 : 0), m_low - other.m_low);
    }
    constexpr CIpv6Address operator+(uint64_t value) const { return *this + CIpv6Address(0, value); }
    constexpr CIpv6Address operator-(uint64_t value) const { return *this - CIpv6Address(0, value); }
    constexpr CIpv6Address& operator+=(const CIpv6Address& other) { return *this = *this + other; }
    constexpr CIpv6Address& operator-=(const CIpv6Address& other) { return *this = *this - other; }
    constexpr CIpv6Address& operator+=(uint64_t value) { return *this = *this + value; }
    constexpr CIpv6Address& operator-=(uint64_t value) { return *this = *this - value; }

    constexpr CIpv6Address operator&(const CIpv6Address& other) const
    {
        return CIpv6Address(m_high & other.m_high, m_low & other.m_low);
    }
    constexpr CIpv6Address operator|(const CIpv6Address& other) const
    {
        return CIpv6Address(m_high | other.m_high, m_low | other.m_low);
    }
    constexpr CIpv6Address operator~() const { return CIpv6Address(~m_high, ~m_low); }
    /// Shifts all 128 bits; a count of 128 or more gives ::.
    CIpv6Address operator<<(uint32_t count) const;
    CIpv6Address& operator<<=(uint32_t count);

    constexpr bool operator==(const CIpv6Address&) const = default;
    constexpr std::strong_ordering operator<=>(const CIpv6Address&) const = default;

private:
    // Declaration order is the comparison order: upper half first.
    uint64_t m_high = 0;
    uint64_t m_low = 0;
};

std::ostream& operator<<(std::ostream& out, const CIpv6Address& address);

} // namespace zel::common

template <>
struct std::hash<zel::common::CIpv6Address>
{
    std::size_t operator()(const zel::common::CIpv6Address& address) const noexcept
    {
        const std::size_t high = std::hash<uint64_t>{}(address.GetHigh());
        return high ^ (std::hash<uint64_t>{}(address.GetLow()) + 0x9E3779B97F4A7C15ull + (high << 6) + (high >> 2));
    }
};
