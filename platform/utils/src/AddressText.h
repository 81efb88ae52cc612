#pragma once

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <cstdint>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
struct alignas(8) DottedGroup {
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

/// Bit k set when group k of the address of the halves `high` and `low` is
/// zero, k from 0 (the most significant) to 7.
inline unsigned ZeroGroups(std::uint64_t high, std::uint64_t low)
{
#if defined(__SSE2__)
    // One compare over all eight groups: lanes 0 to 3 hold groups 3 to 0 and
    // lanes 4 to 7 groups 7 to 4, so each half's lanes are turned around first.
    __m128i groups = _mm_set_epi64x(static_cast<long long>(low), static_cast<long long>(high));
    groups = _mm_shufflehi_epi16(_mm_shufflelo_epi16(groups, 0x1B), 0x1B);
    const __m128i zero = _mm_cmpeq_epi16(groups, _mm_setzero_si128());
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(zero, zero))) & 0xFF;
#else
    return ZeroGroups(high) | ZeroGroups(low) << 4;
#endif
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

/// Group `i` (0 the most significant) of the IPv6 address of the halves
/// `high` and `low`.
inline std::uint32_t Ipv6Group(std::uint64_t high, std::uint64_t low, unsigned i)
{
    return static_cast<std::uint32_t>((i < 4 ? high : low) >> (48 - 16 * (i % 4))) & 0xFFFF;
}

/// Writes groups `from` to 7 of the address, joined by colons; nothing when
/// `from` is 8. Unrolled, so that each group costs its few instructions.
inline char* FormatIpv6Tail(char* out, std::uint64_t high, std::uint64_t low, unsigned from)
{
    const auto group = [&out](std::uint32_t word) {
        out = FormatHexWord(out, word);
        *out++ = ':';
    };
    switch (from) {
    case 0: group(Ipv6Group(high, low, 0)); [[fallthrough]];
    case 1: group(Ipv6Group(high, low, 1)); [[fallthrough]];
    case 2: group(Ipv6Group(high, low, 2)); [[fallthrough]];
    case 3: group(Ipv6Group(high, low, 3)); [[fallthrough]];
    case 4: group(Ipv6Group(high, low, 4)); [[fallthrough]];
    case 5: group(Ipv6Group(high, low, 5)); [[fallthrough]];
    case 6: group(Ipv6Group(high, low, 6)); [[fallthrough]];
    case 7: return FormatHexWord(out, Ipv6Group(high, low, 7));
    default: return out;
    }
}

/// Writes the IPv6 address of the halves `high` and `low` at out, as the C
/// library's inet_ntop does: the longest run of two or more zero groups (the
/// first of equal ones) becomes "::", and an IPv4-compatible or IPv4-mapped
/// address ends in dotted form. Returns the end of the text; characters past
/// it, up to 39 from out, may be overwritten (no group starts past 35).
inline char* FormatIpv6(char* out, std::uint64_t high, std::uint64_t low)
{
    const ZeroRun run = ZERO_RUNS[ZeroGroups(high, low)];
    if (run.length == 0)
        return FormatIpv6Tail(out, high, low, 0);
    // The groups before the run, each followed by a colon.
    for (unsigned i = 0; i < run.base; ++i) {
        out = FormatHexWord(out, Ipv6Group(high, low, i));
        *out++ = ':';
    }
    if (run.base == 0)
        *out++ = ':';
    *out++ = ':';
    if (run.base == 0 && (run.length == 6 || (run.length == 5 && Ipv6Group(high, low, 5) == 0xffff))) {
        if (run.length == 5)
            out = std::copy_n("ffff:", 5, out);
        return FormatDotted(out, static_cast<std::uint32_t>(low));
    }
    return FormatIpv6Tail(out, high, low, run.base + run.length);
}

} // namespace zel::common::detail
