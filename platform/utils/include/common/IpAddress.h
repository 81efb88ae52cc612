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

/// An IPv4 address, held as its 32-bit value in host byte order. Arithmetic
/// wraps modulo 2^32 and addresses order by that value.
class CIpAddress
{
public:
    static constexpr uint8_t MAX_PREFIX_LENGTH = 32;
    static constexpr std::size_t SIZE = 4;

    /// 0.0.0.0.
    constexpr CIpAddress() = default;
    /// From the value in host order: 0x0A000001 is 10.0.0.1.
    explicit constexpr CIpAddress(uint32_t value) : m_value(value) {}
    /// From the four bytes in network order.
    explicit CIpAddress(std::span<const uint8_t, SIZE> bytes);

    /// Parses dotted-decimal text. Returns false and leaves the address
    /// unchanged when the text is not an IPv4 address.
    bool CopyFromString(const std::string& text);
    std::string ToString() const;

    constexpr uint32_t ToU32() const { return m_value; }
    /// The bytes in network order.
    std::array<uint8_t, SIZE> GetBytes() const;
    /// Byte `index` in network order (0 is the first octet). Throws
    /// std::out_of_range for an index of SIZE or more.
    uint8_t GetByte(std::size_t index) const;
    void SetByte(std::size_t index, uint8_t value);

    static constexpr uint8_t GetMaxPrefixLength() { return MAX_PREFIX_LENGTH; }
    /// The leading `prefixLength` bits set; 0 gives 0.0.0.0, 32 or more all ones.
    static CIpAddress MaskFromPrefixLength(uint8_t prefixLength);
    /// The address with every bit after the first `prefixLength` cleared.
    CIpAddress GetNetwork(uint8_t prefixLength) const;
    /// The address with the first `prefixLength` bits cleared.
    CIpAddress GetHost(uint8_t prefixLength) const;
    /// Replaces the bits after the first `prefixLength` by those of `host`.
    CIpAddress& SetHost(const CIpAddress& host, uint8_t prefixLength);

    /// 169.254.0.0/16.
    bool IsLinkLocalAddr() const;

    constexpr CIpAddress operator+(const CIpAddress& other) const { return *this + other.m_value; }
    constexpr CIpAddress operator-(const CIpAddress& other) const { return *this - other.m_value; }
    constexpr CIpAddress operator+(uint32_t value) const { return CIpAddress(m_value + value); }
    constexpr CIpAddress operator-(uint32_t value) const { return CIpAddress(m_value - value); }
    constexpr CIpAddress& operator+=(const CIpAddress& other) { return *this = *this + other; }
    constexpr CIpAddress& operator-=(const CIpAddress& other) { return *this = *this - other; }
    constexpr CIpAddress& operator+=(uint32_t value) { return *this = *this + value; }
    constexpr CIpAddress& operator-=(uint32_t value) { return *this = *this - value; }

    constexpr CIpAddress operator&(const CIpAddress& other) const { return CIpAddress(m_value & other.m_value); }
    constexpr CIpAddress operator|(const CIpAddress& other) const { return CIpAddress(m_value | other.m_value); }
    constexpr CIpAddress operator~() const { return CIpAddress(~m_value); }
    /// A count of 32 or more gives 0.0.0.0.
    CIpAddress operator<<(uint32_t count) const;
    CIpAddress& operator<<=(uint32_t count);

    constexpr bool operator==(const CIpAddress&) const = default;
    constexpr std::strong_ordering operator<=>(const CIpAddress&) const = default;

private:
    uint32_t m_value = 0;
};

std::ostream& operator<<(std::ostream& out, const CIpAddress& address);

} // namespace zel::common

template <>
struct std::hash<zel::common::CIpAddress>
{
    std::size_t operator()(const zel::common::CIpAddress& address) const noexcept
    {
        return std::hash<uint32_t>{}(address.ToU32());
    }
};
