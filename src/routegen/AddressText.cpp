#include "routegen/AddressText.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "frame/BudgetCheck.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zel::kelvane {
namespace {

/// Each byte value's decimal digits after a dot, and how many of the four
/// characters that makes. Eight bytes each, so an entry is found with one
/// scaled index.
struct alignas(8) DottedGroup {
    char text[4];
    uint8_t size;
};
constexpr std::array<DottedGroup, 256> DOTTED_GROUPS = [] {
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

/// Writes the dotted form of `value` at `out`, each group copied whole;
/// `limit` is the end of the caller's room.
char* WriteDotted(char* out, uint32_t value, [[maybe_unused]] const char* limit)
{
    const DottedGroup& first = DOTTED_GROUPS[value >> 24];
    KELVANE_CHECK_BUDGET(out + sizeof first.text - 1 <= limit, "IPv4 text: first group inside the room");
    std::memcpy(out, first.text + 1, sizeof first.text - 1);
    out += first.size - 1;
    for (int shift = 16; shift >= 0; shift -= 8) {
        const DottedGroup& group = DOTTED_GROUPS[(value >> shift) & 0xFF];
        KELVANE_CHECK_BUDGET(out + sizeof group.text <= limit, "IPv4 text: a whole group inside the room");
        std::memcpy(out, group.text, sizeof group.text);
        out += group.size;
    }
    return out;
}

/// Each byte value's two lower-case hexadecimal digits, the first in the
/// low byte: stored little-endian, they read in text order.
static_assert(std::endian::native == std::endian::little, "the hex table is laid out little-endian");
constexpr std::array<uint16_t, 256> HEX_PAIRS = [] {
    constexpr char DIGITS[] = "0123456789abcdef";
    std::array<uint16_t, 256> pairs{};
    for (unsigned value = 0; value < 256; ++value)
        pairs[value] = static_cast<uint16_t>(DIGITS[value >> 4] | DIGITS[value & 0xF] << 8);
    return pairs;
}();

/// Bit k set when 16-bit group k of `half` (0 the most significant) is zero.
[[maybe_unused]] unsigned ZeroGroups(uint64_t half)
{
    constexpr uint64_t LOW15 = 0x7FFF7FFF7FFF7FFFull;
    // The top bit of a group is set when the group is zero; the sum stays
    // inside each group, so no group disturbs another.
    const uint64_t zero = ~(((half & LOW15) + LOW15) | half | LOW15);
    // Gathers the top bits, now at 0, 16, 32 and 48, at bits 48 to 51; no
    // other product terms reach those bits or carry into them.
    return static_cast<unsigned>(((zero >> 15) * 0x0008000400020001ull) >> 48) & 0xF;
}

/// Bit k set when group k of the address (0 the most significant) is zero.
unsigned ZeroGroups(const Ipv6Halves& address)
{
#if defined(__SSE2__)
    // One compare over all eight groups: lanes 0 to 3 hold groups 3 to 0 and
    // lanes 4 to 7 groups 7 to 4, so each half's lanes are turned around first.
    __m128i groups = _mm_set_epi64x(static_cast<long long>(address.low), static_cast<long long>(address.high));
    groups = _mm_shufflehi_epi16(_mm_shufflelo_epi16(groups, 0x1B), 0x1B);
    const __m128i zero = _mm_cmpeq_epi16(groups, _mm_setzero_si128());
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(zero, zero))) & 0xFF;
#else
    return ZeroGroups(address.high) | ZeroGroups(address.low) << 4;
#endif
}

/// The first longest run of two or more zero groups; length 0 when there is
/// none.
struct ZeroRun {
    uint8_t base;
    uint8_t length;
};
/// Indexed by the set of zero groups, bit i for group i.
constexpr std::array<ZeroRun, 256> ZERO_RUNS = [] {
    std::array<ZeroRun, 256> runs{};
    for (unsigned zeros = 0; zeros < 256; ++zeros) {
        for (unsigned base = 0; base < 8;) {
            const unsigned length = static_cast<unsigned>(std::countr_one(zeros >> base));
            if (length >= 2 && length > runs[zeros].length)
                runs[zeros] = {static_cast<uint8_t>(base), static_cast<uint8_t>(length)};
            base += length + 1;
        }
    }
    return runs;
}();

/// Group `i` (0 the most significant) of the address.
uint32_t Group(const Ipv6Halves& address, unsigned i)
{
    return static_cast<uint32_t>((i < 4 ? address.high : address.low) >> (48 - 16 * (i % 4))) & 0xFFFF;
}

/// A group and the colon after it, the group's four characters inside the
/// room that ends at `limit`.
char* WriteGroupAndColon(char* out, uint32_t group, [[maybe_unused]] const char* limit)
{
    KELVANE_CHECK_BUDGET(out + 4 <= limit, "IPv6 text: a whole group inside the room");
    out = WriteIpv6Group(out, group);
    *out++ = ':';
    return out;
}

/// Writes groups `from` to 7, joined by colons; nothing when `from` is 8.
/// Unrolled, so that each group costs its few instructions.
char* WriteIpv6Tail(char* out, const Ipv6Halves& address, unsigned from, [[maybe_unused]] const char* limit)
{
    switch (from) {
    case 0: out = WriteGroupAndColon(out, Group(address, 0), limit); [[fallthrough]];
    case 1: out = WriteGroupAndColon(out, Group(address, 1), limit); [[fallthrough]];
    case 2: out = WriteGroupAndColon(out, Group(address, 2), limit); [[fallthrough]];
    case 3: out = WriteGroupAndColon(out, Group(address, 3), limit); [[fallthrough]];
    case 4: out = WriteGroupAndColon(out, Group(address, 4), limit); [[fallthrough]];
    case 5: out = WriteGroupAndColon(out, Group(address, 5), limit); [[fallthrough]];
    case 6: out = WriteGroupAndColon(out, Group(address, 6), limit); [[fallthrough]];
    case 7:
        KELVANE_CHECK_BUDGET(out + 4 <= limit, "IPv6 text: the last group inside the room");
        return WriteIpv6Group(out, Group(address, 7));
    default: return out;
    }
}

} // namespace

Ipv6Halves GetIpv6Halves(const common::CIpv6Address& address)
{
    const std::array<uint8_t, common::CIpv6Address::SIZE> bytes = address.GetBytes();
    Ipv6Halves halves;
    for (std::size_t i = 0; i < 8; ++i) {
        halves.high = (halves.high << 8) | bytes[i];
        halves.low = (halves.low << 8) | bytes[8 + i];
    }
    return halves;
}

char* WriteIpv4Text(char* out, const common::CIpAddress& address)
{
    return WriteDotted(out, address.ToU32(), out + IPV4_TEXT_MAX);
}

char* WriteIpv6Group(char* out, uint32_t group)
{
    if (group < 0x10) {
        *out = static_cast<char>(HEX_PAIRS[group] >> 8);
        return out + 1;
    }
    // Leading zero digits: at most two.
    const unsigned skip = static_cast<unsigned>(std::countl_zero(group)) / 4 - 4;
    const uint32_t digits = (HEX_PAIRS[group >> 8] | uint32_t{HEX_PAIRS[group & 0xFF]} << 16) >> (8 * skip);
    std::memcpy(out, &digits, sizeof digits);
    return out + 4 - skip;
}

char* WriteIpv6Text(char* out, const Ipv6Halves& address)
{
    const char* const limit = out + IPV6_TEXT_MAX;
    const ZeroRun run = ZERO_RUNS[ZeroGroups(address)];
    if (run.length == 0)
        return WriteIpv6Tail(out, address, 0, limit);
    // The groups before the run, each followed by a colon.
    for (unsigned i = 0; i < run.base; ++i)
        out = WriteGroupAndColon(out, Group(address, i), limit);
    if (run.base == 0)
        *out++ = ':';
    *out++ = ':';
    if (run.base == 0 && (run.length == 6 || (run.length == 5 && Group(address, 5) == 0xffff))) {
        if (run.length == 5)
            out = std::copy_n("ffff:", 5, out);
        return WriteDotted(out, static_cast<uint32_t>(address.low), limit);
    }
    return WriteIpv6Tail(out, address, run.base + run.length, limit);
}

} // namespace zel::kelvane
