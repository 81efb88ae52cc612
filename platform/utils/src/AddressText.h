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

/// Each byte value's decimal digits followed by a dot, and how many of the
/// four characters that makes.
struct DottedGroup {
    char text[4];
    std::uint8_t size;
};
inline constexpr std::array<DottedGroup, 256> DOTTED_GROUPS = [] {
    std::array<DottedGroup, 256> groups{};
    for (unsigned value = 0; value < 256; ++value) {
        DottedGroup& group = groups[value];
        if (value >= 100)
            group.text[group.size++] = static_cast<char>('0' + value / 100);
        if (value >= 10)
            group.text[group.size++] = static_cast<char>('0' + value / 10 % 10);
        group.text[group.size++] = static_cast<char>('0' + value % 10);
        group.text[group.size++] = '.';
    }
    return groups;
}();

/// Writes the dotted form of the IPv4 address `value` (host order) at out;
/// returns the end.
inline char* FormatDotted(char* out, std::uint32_t value)
{
    // The first three groups are copied whole with their dot; what a short
    // group copies past its end, the next group overwrites.
    for (unsigned shift = 24; shift > 0; shift -= 8) {
        const DottedGroup& group = DOTTED_GROUPS[(value >> shift) & 0xFF];
        std::memcpy(out, group.text, sizeof group.text);
        out += group.size;
    }
    const DottedGroup& last = DOTTED_GROUPS[value & 0xFF];
    for (unsigned i = 0; i + 1 < last.size; ++i)
        *out++ = last.text[i];
    return out;
}

/// Writes `word` in lower-case hexadecimal without leading zeros (0 as "0")
/// at out; returns the end.
inline char* FormatHexWord(char* out, std::uint16_t word)
{
    static constexpr char DIGITS[] = "0123456789abcdef";
    if (word >= 0x1000)
        *out++ = DIGITS[word >> 12];
    if (word >= 0x100)
        *out++ = DIGITS[(word >> 8) & 0xF];
    if (word >= 0x10)
        *out++ = DIGITS[(word >> 4) & 0xF];
    *out++ = DIGITS[word & 0xF];
    return out;
}

/// Writes words[from] to words[to - 1] joined by colons at out; returns the end.
inline char* FormatHexWords(char* out, const std::uint16_t (&words)[8], int from, int to)
{
    for (int i = from; i < to; ++i) {
        if (i != from)
            *out++ = ':';
        out = FormatHexWord(out, words[i]);
    }
    return out;
}

/// Writes the IPv6 address of the eight 16-bit groups `words` (most
/// significant first) at out, as the C library's inet_ntop does: the longest
/// run of two or more zero groups (the first of equal ones) becomes "::", and
/// an IPv4-compatible or IPv4-mapped address ends in dotted form. Returns the
/// end of the text.
inline char* FormatIpv6Words(char* out, const std::uint16_t (&words)[8])
{
    unsigned zeros = 0;
    for (unsigned i = 0; i < 8; ++i)
        zeros |= unsigned{words[i] == 0} << i;
    int bestBase = -1, bestLength = 1;
    for (unsigned rest = zeros; rest != 0;) {
        const int base = std::countr_zero(rest);
        const int length = std::countr_one(rest >> base);
        if (length > bestLength) {
            bestBase = base;
            bestLength = length;
        }
        rest &= ~0u << (base + length);
    }
    if (bestBase == -1)
        return FormatHexWords(out, words, 0, 8);
    out = FormatHexWords(out, words, 0, bestBase);
    *out++ = ':';
    *out++ = ':';
    if (bestBase == 0 && (bestLength == 6 || (bestLength == 5 && words[5] == 0xffff))) {
        if (bestLength == 5)
            out = std::copy_n("ffff:", 5, out);
        return FormatDotted(out, (std::uint32_t{words[6]} << 16) | words[7]);
    }
    return FormatHexWords(out, words, bestBase + bestLength, 8);
}

} // namespace zel::common::detail
