// The topology file's address text against the C library's.
#include "routegen/AddressText.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <string>

namespace zel::kelvane {
namespace {

using common::CIpAddress;
using common::CIpv6Address;

/// Fills `room` with '#' and asks `write` for its text there; the text, and
/// the number of characters changed past its end.
template <std::size_t N, class Write> std::pair<std::string, std::size_t> WriteInto(char (&room)[N], Write write)
{
    std::fill(std::begin(room), std::end(room), '#');
    const char* end = write(room);
    const auto lastChanged = std::find_if(std::rbegin(room), std::rend(room), [](char c) { return c != '#'; });
    const auto changedUpTo = std::rend(room) - lastChanged;
    return {std::string(static_cast<const char*>(room), end), static_cast<std::size_t>(changedUpTo - (end - room))};
}

// Catches a dropped or doubled digit (100, 10, 0) in any of the four places,
// and a group stored past the two characters after the text that the writer
// may overwrite.
TEST(AddressTextTest, Ipv4EveryByteValueAsTheCLibraryWritesIt)
{
    for (uint32_t value = 0; value < 256; ++value) {
        for (unsigned place = 0; place < 8; ++place) {
            // The other bytes short, then 255 so the text reaches its longest.
            const uint32_t others = place < 4 ? 0x01020304u : 0xFFFFFFFFu;
            const CIpAddress address((value << (8 * (place % 4))) | (others & ~(0xFFu << (8 * (place % 4)))));
            const auto bytes = address.GetBytes();
            char expected[INET_ADDRSTRLEN] = {};
            ASSERT_NE(inet_ntop(AF_INET, bytes.data(), expected, sizeof expected), nullptr);
            char room[IPV4_TEXT_MAX + 4];
            const auto [text, past] = WriteInto(room, [&](char* out) { return WriteIpv4Text(out, address); });
            ASSERT_EQ(text, expected);
            ASSERT_LE(past, 2u) << expected;
            ASSERT_LE(text.size() + past, IPV4_TEXT_MAX) << expected;
        }
    }
}

// Catches the text parting from the C library's (zero runs of every length
// and place, ties between runs, the IPv4-compatible and IPv4-mapped forms), a
// half or byte mix-up in reading the address, and a group stored past the
// three characters after the text that the writer may overwrite.
TEST(AddressTextTest, Ipv6AsTheCLibraryWritesIt)
{
    std::mt19937_64 random(7);
    for (int n = 0; n < 20000; ++n) {
        uint64_t halves[2] = {random(), random()};
        // Zero a random set of groups so that runs of zeros are common.
        const unsigned zeros = static_cast<unsigned>(random());
        for (int g = 0; g < 8; ++g) {
            if (zeros & (1u << g))
                halves[g / 4] &= ~(uint64_t{0xFFFF} << (16 * (3 - g % 4)));
        }
        if (n % 7 == 0)
            halves[1] = (halves[1] & 0xFFFFFFFFull) | (n % 2 ? 0xFFFF00000000ull : 0);
        const CIpv6Address address(halves[0], halves[1]);
        const auto bytes = address.GetBytes();
        char expected[INET6_ADDRSTRLEN] = {};
        ASSERT_NE(inet_ntop(AF_INET6, bytes.data(), expected, sizeof expected), nullptr);
        char room[IPV6_TEXT_MAX + 8];
        const auto [text, past] = WriteInto(room, [&](char* out) { return WriteIpv6Text(out, address); });
        ASSERT_EQ(text, expected);
        ASSERT_LE(past, 3u) << expected;
        ASSERT_LE(text.size() + past, IPV6_TEXT_MAX) << expected;
    }
}

// A group's digits without leading zeros, whatever its length; the four
// characters it stores are the whole room it may use.
TEST(AddressTextTest, Ipv6GroupOfEveryLength)
{
    const struct {
        uint32_t group;
        const char* text;
    } rows[] = {{0x0, "0"}, {0xF, "f"}, {0x10, "10"}, {0xAB, "ab"}, {0x100, "100"}, {0xFFF, "fff"},
                {0x1000, "1000"}, {0xBEEF, "beef"}, {0xFFFF, "ffff"}};
    for (const auto& row : rows) {
        char room[8];
        const auto [text, past] = WriteInto(room, [&](char* out) { return WriteIpv6Group(out, row.group); });
        EXPECT_EQ(text, row.text);
        EXPECT_LE(text.size() + past, 4u) << row.text;
    }
}

} // namespace
} // namespace zel::kelvane
