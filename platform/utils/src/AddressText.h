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

/// A byte value's lower-case hexadecimal digits, without (`trimmed`) and
/// with (`full`) a leading zero, and how many the trimmed form has.
struct HexByte {
    char trimmed[2];
    char full[2];
    std::uint8_t trimmedSize;
};
// Internal linkage: a table exported from the library would be read through
// a relocation on every use.
static constexpr std::array<HexByte, 256> HEX_BYTES = [] {
    constexpr char DIGITS[] = "0123456789abcdef";
    std::array<HexByte, 256> bytes{};
    for (unsigned value = 0; value < 256; ++value) {
        HexByte& byte = bytes[value];
        byte.full[0] = DIGITS[value >> 4];
        byte.full[1] = DIGITS[value & 0xF];
        if (value >= 0x10) {
            byte.trimmed[0] = byte.full[0];
            byte.trimmed[1] = byte.full[1];
            byte.trimmedSize = 2;
        } else {
            byte.trimmed[0] = byte.full[1];
            byte.trimmedSize = 1;
        }
    }
    return bytes;
}();

/// Writes `word` in lower-case hexadecimal without leading zeros (0 as "0")
/// at out; returns the end. Up to four characters are stored whatever the
/// length.
inline char* FormatHexWord(char* out, std::uint16_t word)
{
    const unsigned high = word >> 8;
    const HexByte& low = HEX_BYTES[word & 0xFF];
    if (high == 0) {
        std::memcpy(out, low.trimmed, 2);
        return out + low.trimmedSize;
    }
    const HexByte& first = HEX_BYTES[high];
    std::memcpy(out, first.trimmed, 2);
    out += first.trimmedSize;
    std::memcpy(out, low.full, 2);
    return out + 2;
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

/// Writes words[from] to words[7] joined by colons at out; returns the end.
inline char* FormatHexWordsToEnd(char* out, const std::uint16_t (&words)[8], int from)
{
    for (int i = from; i < 7; ++i) {
        out = FormatHexWord(out, words[i]);
        *out++ = ':';
    }
    return FormatHexWord(out, words[7]);
}

/// Writes the IPv6 address of the halves `high` and `low` at out, as the C
/// library's inet_ntop does: the longest run of two or more zero groups (the
/// first of equal ones) becomes "::", and an IPv4-compatible or IPv4-mapped
/// address ends in dotted form. Returns the end of the text; characters past
/// it, up to 39 from out, may be overwritten.
inline char* FormatIpv6(char* out, std::uint64_t high, std::uint64_t low)
{
    std::uint16_t words[8];
    for (unsigned i = 0; i < 4; ++i) {
        words[i] = static_cast<std::uint16_t>(high >> (48 - 16 * i));
        words[i + 4] = static_cast<std::uint16_t>(low >> (48 - 16 * i));
    }
    const ZeroRun run = ZERO_RUNS[ZeroGroups(high) | (ZeroGroups(low) << 4)];
    if (run.length == 0)
        return FormatHexWordsToEnd(out, words, 0);
    for (int i = 0; i < run.base; ++i) {
        out = FormatHexWord(out, words[i]);
        *out++ = ':';
    }
    if (run.base == 0)
        *out++ = ':';
    *out++ = ':';
    if (run.base == 0 && (run.length == 6 || (run.length == 5 && words[5] == 0xffff))) {
        if (run.length == 5)
            out = std::copy_n("ffff:", 5, out);
        return FormatDotted(out, (std::uint32_t{words[6]} << 16) | words[7]);
    }
    const int end = run.base + run.length;
    return end == 8 ? out : FormatHexWordsToEnd(out, words, end);
}

} // namespace zel::common::detail
