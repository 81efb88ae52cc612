/*
 * Holds an AS number as one 32-bit value and moves it between text, streams and arithmetic. Parse
 * reads either plain decimal or two decimal halves split by '.' or ':', putting the first half in
 * the high 16 bits. ToString always writes the high:low form, whatever form was parsed. The
 * arithmetic operators work on the raw value and wrap as unsigned numbers do. Division and
 * remainder throw on a zero divisor, and the stream operators read one whitespace-delimited word
 * and write ToString.
 */
#include "frame/Asn32.h"

#include <cctype>
#include <istream>
#include <limits>
#include <ostream>

#include "framework/Exceptions.h"

namespace zel::kelvane {

namespace {

/// strtoul in base 10, on 32 bits whatever the width of unsigned long.
uint32_t ReadUnsigned(const std::string& text, std::size_t begin, std::size_t end)
{
    // The limit is held in 64 bits so that the running value can pass it and be compared before
    // being cut back.
    constexpr uint64_t MAX = std::numeric_limits<uint32_t>::max();
    std::size_t i = begin;
    while (i < end && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    // As with strtoul, one sign is accepted after the leading blanks.
    if (i < end && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    uint64_t value = 0;
    bool overflow = false;
    for (; i < end && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + static_cast<uint64_t>(text[i] - '0');
        // Saturation keeps the product below 64-bit overflow: once value is MAX, the next step is
        // at most MAX*10+9.
        if (value > MAX) {
            overflow = true;
            value = MAX;
        }
    }
    // An overflow gives MAX even for negative text, so "-99999999999" reads as 4294967295.
    if (overflow)
        return static_cast<uint32_t>(MAX);
    // A minus wraps modulo 2^32, as strtoul does: "-1" gives 0u-1 = 4294967295.
    return negative ? static_cast<uint32_t>(0u - static_cast<uint32_t>(value)) : static_cast<uint32_t>(value);
}

void CheckDivisor(const CAsn32& divisor, const char* op)
{
    if (divisor.ToU32() == 0)
        throw framework::CZelInvalidArgument(std::string("AS number ") + op + " by zero");
}

} // namespace

CAsn32::CAsn32(const std::string& text) { Parse(text); }

bool CAsn32::Parse(const std::string& text)
{
    // A '.' is looked for first, so ':' acts as the separator only when the text has no '.'.
    std::size_t separator = text.find('.');
    if (separator == std::string::npos)
        separator = text.find(':');
    if (separator == std::string::npos) {
        // Plain text such as "65546" is taken whole.
        m_value = ReadUnsigned(text, 0, text.size());
        return true;
    }
    const uint32_t high = ReadUnsigned(text, 0, separator);
    const uint32_t low = ReadUnsigned(text, separator + 1, text.size());
    // For example, "1.10" gives (1 << 16) | 10 = 65546.
    m_value = (high << 16) | low;
    return true;
}

// For example, 65546 prints as "1:10", and a plain "12" prints back as "0:12".
std::string CAsn32::ToString() const { return std::to_string(m_value >> 16) + ":" + std::to_string(m_value & 0xFFFF); }

CAsn32& CAsn32::operator+=(const CAsn32& other)
{
    // Sum and difference wrap modulo 2^32 with no check.
    m_value += other.m_value;
    return *this;
}

CAsn32& CAsn32::operator-=(const CAsn32& other)
{
    m_value -= other.m_value;
    return *this;
}

CAsn32& CAsn32::operator|=(const CAsn32& other)
{
    m_value |= other.m_value;
    return *this;
}

CAsn32& CAsn32::operator&=(const CAsn32& other)
{
    m_value &= other.m_value;
    return *this;
}

CAsn32& CAsn32::operator/=(const CAsn32& other)
{
    // The divisor is checked before dividing, so a zero throws CZelInvalidArgument and leaves this
    // value unchanged.
    CheckDivisor(other, "division");
    m_value /= other.m_value;
    return *this;
}

CAsn32& CAsn32::operator%=(const CAsn32& other)
{
    CheckDivisor(other, "remainder");
    m_value %= other.m_value;
    return *this;
}

CAsn32& CAsn32::operator*=(uint32_t factor)
{
    m_value *= factor;
    return *this;
}

// Each binary operator copies the left side and applies the compound form, so both operands stay
// unchanged.
CAsn32 CAsn32::operator+(const CAsn32& other) const { return CAsn32(*this) += other; }
CAsn32 CAsn32::operator-(const CAsn32& other) const { return CAsn32(*this) -= other; }
CAsn32 CAsn32::operator|(const CAsn32& other) const { return CAsn32(*this) |= other; }
CAsn32 CAsn32::operator&(const CAsn32& other) const { return CAsn32(*this) &= other; }
CAsn32 CAsn32::operator/(const CAsn32& other) const { return CAsn32(*this) /= other; }
CAsn32 CAsn32::operator%(const CAsn32& other) const { return CAsn32(*this) %= other; }
CAsn32 CAsn32::operator*(uint32_t factor) const { return CAsn32(*this) *= factor; }

// These return a new value one above or below, or the bitwise complement, and leave this object as
// it was.
CAsn32 CAsn32::operator++() const { return CAsn32(m_value + 1u); }
CAsn32 CAsn32::operator--() const { return CAsn32(m_value - 1u); }
CAsn32 CAsn32::operator~() const { return CAsn32(~m_value); }

std::ostream& operator<<(std::ostream& out, const CAsn32& asn) { return out << asn.ToString(); }

std::istream& operator>>(std::istream& in, CAsn32& asn)
{
    std::string word;
    // When no word can be read, asn is left as it was and the stream's fail state tells the
    // caller.
    if (in >> word)
        asn.Parse(word);
    return in;
}

} // namespace zel::kelvane
