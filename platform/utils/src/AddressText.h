#pragma once

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <cstdint>
#include <string>

namespace zel::common::detail {

/// Parses `text` as an address of `family` (AF_INET or AF_INET6) into the
/// network-order buffer `out`. Text with an embedded NUL is refused: the C
/// library would stop reading at it and accept the part before it.
inline bool ParseAddressText(int family, const std::string& text, void* out)
{
    if (text.find('\0') != std::string::npos) {
        return false;
    }
    return inet_pton(family, text.c_str(), out) == 1;
}

/// Each byte value's decimal digits after a dot, and how many of the four
/// characters that makes.
struct DottedGroup {
    char text[4];
    std::uint8_t size;
};
static constexpr std::array<DottedGroup, 256> DOTTED_GROUPS = [] {
    std::array<DottedGroup, 256> groups{};
    for (unsigned value = 0; value < 256; ++value) {
        DottedGroup& group = groups[value];
        group.text[group.size++] = '.';
        if (value >= 100)
            group.text[group.size++] = static_cast<char>('0' + value / 100);
        if (value >= 10)
            group.text[group.size++] = static_cast<char>('0' + value / 10 % 10);
        group.text[group.size++] = static_cast<char>('0' + value % 10);
    }
    return groups;
}();

/// Writes the dotted form of the IPv4 address `value` (host order) at out;
/// returns the end. Every group is copied whole, so up to two characters past
/// the end are overwritten, never more than 15 from out.
inline char* FormatDotted(char* out, std::uint32_t value)
{
    const DottedGroup& first = DOTTED_GROUPS[value >> 24];
    std::memcpy(out, first.text + 1, sizeof first.text - 1);
    out += first.size - 1;
    for (int shift = 16; shift >= 0; shift -= 8) {
        const DottedGroup& group = DOTTED_GROUPS[(value >> shift) & 0xFF];
        std::memcpy(out, group.text, sizeof group.text);
        out += group.size;
    }
    return out;
}

/// Each byte value's two lower-case hexadecimal digits, the first in the
/// low byte: stored little-endian, they read in text order.
static_assert(std::endian::native == std::endian::little, "the hex tables are laid out little-endian");
// Internal linkage: a table exported from the library would be read through
// a relocation on every use.
static constexpr std::array<std::uint16_t, 256> HEX_PAIRS = [] {
    constexpr char DIGITS[] = "0123456789abcdef";
    std::array<std::uint16_t, 256> pairs{};
    for (unsigned value = 0; value < 256; ++value)
        pairs[value] = static_cast<std::uint16_t>(DIGITS[value >> 4] | DIGITS[value & 0xF] << 8);
    return pairs;
}();

/// Writes `word` (below 2^16) in lower-case hexadecimal without leading
/// zeros (0 as "0") at out; returns the end. Up to four characters are
/// stored whatever the length.
inline char* FormatHexWord(char* out, std::uint32_t word)
{
    if (word < 0x10) {
        *out = static_cast<char>(HEX_PAIRS[word] >> 8);
        return out + 1;
    }
    // Leading zero digits: at most two.
    const unsigned skip = static_cast<unsigned>(std::countl_zero(word)) / 4 - 4;
    const std::uint32_t digits = (HEX_PAIRS[word >> 8] | std::uint32_t{HEX_PAIRS[word & 0xFF]} << 16) >> (8 * skip);
    std::memcpy(out, &digits, sizeof digits);
    return out + 4 - skip;
}

/// Bit k set when 16-bit group k of `half` (0 the most significant) is zero.
inline unsigned ZeroGroups(std::uint64_t half)
{
    constexpr std::uint64_t LOW15 = 0x7FFF7FFF7FFF7FFFull;
    // The top bit of a group is set when the group is zero; the sum stays
    // inside each group, so no group disturbs another.
    const std::uint64_t zero = ~(((half & LOW15) + LOW15) | half | LOW15);
    // Gathers the top bits, now at 0, 16, 32 and 48, at bits 48 to 51; no
    // other product terms reach those bits or carry into them.
    return static_cast<unsigned>(((zero >> 15) * 0x0008000400020001ull) >> 48) & 0xF;
}

/// The first longest run of two or more zero groups; length 0 when there is
/// none.
struct ZeroRun {
    std::uint8_t base;
    std::uint8_t length;
};
/// Indexed by the set of zero groups, bit i for group i.
static constexpr std::array<ZeroRun, 256> ZERO_RUNS = [] {
    std::array<ZeroRun, 256> runs{};
    for (unsigned zeros = 0; zeros < 256; ++zeros) {
        for (unsigned base = 0; base < 8;) {
            const unsigned length = static_cast<unsigned>(std::countr_one(zeros >> base));
            if (length >= 2 && length > runs[zeros].length)
                runs[zeros] = {static_cast<std::uint8_t>(base), static_cast<std::uint8_t>(length)};
            base += length + 1;
        }
    }
    return runs;
}();

/// The IPv6 address of the halves `high` and `low`, group by group.
class Ipv6Groups {
public:
    Ipv6Groups(std::uint64_t high, std::uint64_t low) : m_high(high), m_low(low) {}

    /// Group `i`, 0 the most significant.
    std::uint32_t operator[](unsigned i) const
    {
        return static_cast<std::uint32_t>((i < 4 ? m_high : m_low) >> (48 - 16 * (i % 4))) & 0xFFFF;
    }
    /// Writes groups `from` to `to` - 1, each followed by a colon.
    char* Write(char* out, unsigned from, unsigned to) const
    {
        for (unsigned i = from; i < to; ++i) {
            out = FormatHexWord(out, (*this)[i]);
            *out++ = ':';
        }
        return out;
    }

private:
    std::uint64_t m_high;
    std::uint64_t m_low;
};

/// Writes the IPv6 address of the halves `high` and `low` at out, as the C
/// library's inet_ntop does: the longest run of two or more zero groups (the
/// first of equal ones) becomes "::", and an IPv4-compatible or IPv4-mapped
/// address ends in dotted form. Returns the end of the text; characters past
/// it, up to 39 from out, may be overwritten (no group starts past 35).
inline char* FormatIpv6(char* out, std::uint64_t high, std::uint64_t low)
{
    const Ipv6Groups groups(high, low);
    const ZeroRun run = ZERO_RUNS[ZeroGroups(high) | (ZeroGroups(low) << 4)];
    if (run.length == 0)
        return FormatHexWord(groups.Write(out, 0, 7), groups[7]);
    out = groups.Write(out, 0, run.base);
    if (run.base == 0)
        *out++ = ':';
    *out++ = ':';
    if (run.base == 0 && (run.length == 6 || (run.length == 5 && groups[5] == 0xffff))) {
        if (run.length == 5)
            out = std::copy_n("ffff:", 5, out);
        return FormatDotted(out, static_cast<std::uint32_t>(low));
    }
    const unsigned end = run.base + run.length;
    return end == 8 ? out : FormatHexWord(groups.Write(out, end, 7), groups[7]);
}

} // namespace zel::common::detail
