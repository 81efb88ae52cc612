#pragma once

#include <compare>
#include <cstdint>
#include <iosfwd>
#include <string>

#include "frame/Export.h"

namespace zel::kelvane {

/// A 4-byte autonomous-system number: the high 16 bits are the high half,
/// the low 16 bits the low half. Arithmetic wraps modulo 2^32.
class KELVANE_EXPORT CAsn32 {
public:
    CAsn32() = default;
    explicit CAsn32(uint32_t value) : m_value(value) {}
    CAsn32(const CAsn32&) = default;
    /// Parses the text (see Parse).
    explicit CAsn32(const std::string& text);
    CAsn32& operator=(const CAsn32&) = default;

    void Set(uint32_t value) { m_value = value; }
    uint32_t ToU32() const { return m_value; }

    /// Reads "high.low", "high:low" (the first '.' wins over any ':') or a
    /// plain decimal number. Each number is read as strtoul reads base 10
    /// (blanks and a sign first, digits up to the first other character, no
    /// digits give 0), saturating at 4294967295. The high part is shifted left
    /// by 16 within 32 bits and the low part ORed in whole. Always true.
    bool Parse(const std::string& text);
    /// "high:low", e.g. 100 gives "0:100".
    std::string ToString() const;

    bool operator==(const CAsn32&) const = default;
    std::strong_ordering operator<=>(const CAsn32&) const = default;

    CAsn32& operator+=(const CAsn32& other);
    CAsn32& operator-=(const CAsn32& other);
    CAsn32& operator|=(const CAsn32& other);
    CAsn32& operator&=(const CAsn32& other);
    /// Throws CZelInvalidArgument for a zero divisor.
    CAsn32& operator/=(const CAsn32& other);
    /// Throws CZelInvalidArgument for a zero divisor.
    CAsn32& operator%=(const CAsn32& other);
    CAsn32& operator*=(uint32_t factor);

    CAsn32 operator+(const CAsn32& other) const;
    CAsn32 operator-(const CAsn32& other) const;
    CAsn32 operator|(const CAsn32& other) const;
    CAsn32 operator&(const CAsn32& other) const;
    CAsn32 operator/(const CAsn32& other) const;
    CAsn32 operator%(const CAsn32& other) const;
    CAsn32 operator*(uint32_t factor) const;

    /// The next value; this object keeps its own.
    CAsn32 operator++() const;
    /// The previous value; this object keeps its own.
    CAsn32 operator--() const;
    CAsn32 operator~() const;

private:
    uint32_t m_value = 0;
};

/// Writes ToString().
KELVANE_EXPORT std::ostream& operator<<(std::ostream& out, const CAsn32& asn);
/// Reads one whitespace-delimited word and parses it.
KELVANE_EXPORT std::istream& operator>>(std::istream& in, CAsn32& asn);

} // namespace zel::kelvane
