#include "common/Ipv6Address.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <unordered_set>

#include "AddressText.h"

namespace zel::common {
namespace {

constexpr uint64_t ONES = std::numeric_limits<uint64_t>::max();
constexpr uint32_t U32_MAX = std::numeric_limits<uint32_t>::max();
const CIpv6Address ALL_ONES(ONES, ONES);

using zel::test::Ip6;

// Catches a byte-order or half mix-up between text, halves and bytes.
TEST(Ipv6AddressTest, ParseAndFormatRoundTrip)
{
    const struct {
        const char* text;
        const char* formatted;
        uint64_t high;
        uint64_t low;
    } rows[] = {
        {"::", "::", 0, 0},
        {"::1", "::1", 0, 1},
        {"2001:0DB8:0:0:0:0:0:1", "2001:db8::1", 0x20010DB800000000ull, 1},
        {"0:0:0:1::", "0:0:0:1::", 1, 0},
        {"fe80::1:2", "fe80::1:2", 0xFE80000000000000ull, 0x0000000000010002ull},
        {"::ffff:10.0.0.1", "::ffff:10.0.0.1", 0, 0x0000FFFF0A000001ull},
        {"ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", ONES, ONES},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const CIpv6Address address = Ip6(row.text);
        EXPECT_EQ(address.GetHigh(), row.high);
        EXPECT_EQ(address.GetLow(), row.low);
        EXPECT_EQ(address.ToString(), row.formatted);
        EXPECT_EQ(CIpv6Address(row.high, row.low), address);
    }
}

// Bad text must fail and leave the address as it was.
TEST(Ipv6AddressTest, BadTextIsRefusedAndLeavesAddressUnchanged)
{
    const std::string rows[] = {
        "",       ":::",     "1::2::3",  "12345::",       "g::1",
        "1.2.3.4", " ::1",   "::1 ",     "fe80::1%eth0",  "1:2:3:4:5:6:7:8:9",
        "::1/64", std::string("::1\0junk", 8),
    };
    for (const auto& text : rows) {
        SCOPED_TRACE(text);
        CIpv6Address address(7, 9);
        EXPECT_FALSE(address.CopyFromString(text));
        EXPECT_EQ(address, CIpv6Address(7, 9));
    }
}

// Byte 0 is the most significant; bytes 8..15 form the lower half.
TEST(Ipv6AddressTest, BytesAreInNetworkOrder)
{
    const uint8_t raw[16] = {0x20, 0x01, 0x0D, 0xB8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xAB, 0xCD};
    CIpv6Address address(raw);
    EXPECT_EQ(address, Ip6("2001:db8::abcd"));
    const std::array<uint8_t, 16> bytes = address.GetBytes();
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), raw));
    EXPECT_EQ(address.GetByte(0), 0x20);
    EXPECT_EQ(address.GetByte(15), 0xCD);

    address.SetByte(7, 0x11);
    address.SetByte(8, 0x22);
    EXPECT_EQ(address, Ip6("2001:db8:0:11:2200::abcd"));
    EXPECT_THROW(address.GetByte(16), std::out_of_range);
    EXPECT_THROW(address.SetByte(16, 0), std::out_of_range);
}

// An increment written into bytes 12..15 and shifted to the prefix boundary;
// bits shifted past the top are lost.
TEST(Ipv6AddressTest, IncrementPlacedAtPrefixBoundary)
{
    const struct {
        uint32_t increment;
        uint8_t prefixLength;
        const char* expected;
    } rows[] = {
        {1, 64, "0:0:0:1::"}, {1, 128, "::1"}, {5, 96, "::5:0:0"}, {3, 1, "8000::"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.expected);
        CIpv6Address address;
        for (std::size_t i = 0; i < 4; ++i) {
            address.SetByte(12 + i, static_cast<uint8_t>(row.increment >> (24 - 8 * i)));
        }
        EXPECT_EQ(address << (CIpv6Address::GetMaxPrefixLength() - row.prefixLength), Ip6(row.expected));
    }
}

// The carry and the borrow must cross from one half to the other, and the
// whole number wraps modulo 2^128.
TEST(Ipv6AddressTest, ArithmeticCarriesAndWraps)
{
    EXPECT_EQ(CIpv6Address(0, ONES) + 1, CIpv6Address(1, 0));
    EXPECT_EQ(CIpv6Address(1, 0) - 1, CIpv6Address(0, ONES));
    EXPECT_EQ(ALL_ONES + 1, CIpv6Address());
    EXPECT_EQ(CIpv6Address() - 1, ALL_ONES);
    EXPECT_EQ(CIpv6Address(1, ONES) + CIpv6Address(1, 1), CIpv6Address(3, 0));
    EXPECT_EQ(CIpv6Address(3, 0) - CIpv6Address(1, 1), CIpv6Address(1, ONES));
    EXPECT_EQ(CIpv6Address(0, 5) - CIpv6Address(0, 6), ALL_ONES);

    CIpv6Address address = Ip6("2001:db8::ffff:ffff:ffff:ffff");
    address += 1;
    EXPECT_EQ(address, Ip6("2001:db8:0:1::"));
    address -= CIpv6Address(0, 2);
    EXPECT_EQ(address, Ip6("2001:db8::ffff:ffff:ffff:fffe"));
}

// Length 0 must not shift by 128 and lengths around the half boundary must
// land in the right half.
TEST(Ipv6AddressTest, MaskForEveryBoundaryLength)
{
    const struct {
        uint8_t length;
        uint64_t high;
        uint64_t low;
    } rows[] = {
        {0, 0, 0},
        {1, 0x8000000000000000ull, 0},
        {10, 0xFFC0000000000000ull, 0},
        {63, 0xFFFFFFFFFFFFFFFEull, 0},
        {64, ONES, 0},
        {65, ONES, 0x8000000000000000ull},
        {127, ONES, 0xFFFFFFFFFFFFFFFEull},
        {128, ONES, ONES},
        {129, ONES, ONES},
        {255, ONES, ONES},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(int{row.length});
        EXPECT_EQ(CIpv6Address::MaskFromPrefixLength(row.length), CIpv6Address(row.high, row.low));
    }
}

// Shifts move all 128 bits, across the halves; 128 or more gives ::.
TEST(Ipv6AddressTest, ShiftOfEveryCount)
{
    const CIpv6Address value(0x8000000000000001ull, 0x8000000000000001ull);
    const struct {
        uint32_t count;
        uint64_t high;
        uint64_t low;
    } rows[] = {
        {0, 0x8000000000000001ull, 0x8000000000000001ull},
        {1, 0x0000000000000003ull, 0x0000000000000002ull},
        {63, 0xC000000000000000ull, 0x8000000000000000ull},
        {64, 0x8000000000000001ull, 0},
        {65, 0x0000000000000002ull, 0},
        {127, 0x8000000000000000ull, 0},
        {128, 0, 0},
        {129, 0, 0},
        {U32_MAX, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.count);
        EXPECT_EQ(value << row.count, CIpv6Address(row.high, row.low));
        CIpv6Address shifted = value;
        shifted <<= row.count;
        EXPECT_EQ(shifted, CIpv6Address(row.high, row.low));
    }
}

TEST(Ipv6AddressTest, NetworkHostAndSetHost)
{
    const CIpv6Address address = Ip6("2001:db8:1:2:3:4:5:6");
    EXPECT_EQ(address.GetNetwork(64), Ip6("2001:db8:1:2::"));
    EXPECT_EQ(address.GetHost(64), Ip6("::3:4:5:6"));
    EXPECT_EQ(address.GetNetwork(0), CIpv6Address());
    EXPECT_EQ(address.GetNetwork(128), address);
    EXPECT_EQ(address.GetHost(0), address);

    CIpv6Address last = address;
    EXPECT_EQ(last.SetHost(ALL_ONES, 64), Ip6("2001:db8:1:2:ffff:ffff:ffff:ffff"));
    EXPECT_EQ(last, Ip6("2001:db8:1:2:ffff:ffff:ffff:ffff"));
    EXPECT_EQ(CIpv6Address(address).SetHost(ALL_ONES, 60), Ip6("2001:db8:1:f:ffff:ffff:ffff:ffff"));
    EXPECT_EQ(CIpv6Address(address).SetHost(ALL_ONES, 128), address);
}

// fe80::/10 covers fe80:: to febf:ffff:...; fec0:: and fe7f:... are outside.
TEST(Ipv6AddressTest, LinkLocal)
{
    EXPECT_TRUE(Ip6("fe80::").IsLinkLocalAddr());
    EXPECT_TRUE(Ip6("fe80::1").IsLinkLocalAddr());
    EXPECT_TRUE(Ip6("febf:ffff:ffff:ffff:ffff:ffff:ffff:ffff").IsLinkLocalAddr());
    EXPECT_FALSE(Ip6("fec0::").IsLinkLocalAddr());
    EXPECT_FALSE(Ip6("fe7f:ffff:ffff:ffff:ffff:ffff:ffff:ffff").IsLinkLocalAddr());
    EXPECT_FALSE(Ip6("2001:db8::1").IsLinkLocalAddr());
}

// Ordering must weigh the upper half first, not compare the halves apart.
TEST(Ipv6AddressTest, OrderHashAndStream)
{
    EXPECT_LT(CIpv6Address(0, ONES), CIpv6Address(1, 0));
    EXPECT_GT(Ip6("2001:db8::"), Ip6("2001:db7:ffff:ffff:ffff:ffff:ffff:ffff"));
    EXPECT_GE(ALL_ONES, ALL_ONES);
    EXPECT_NE(CIpv6Address(1, 2), CIpv6Address(2, 1));
    EXPECT_EQ(CIpv6Address(), Ip6("::"));

    const std::unordered_set<CIpv6Address> set = {CIpv6Address(1, 2), CIpv6Address(1, 2), CIpv6Address(2, 1)};
    EXPECT_EQ(set.size(), 2u);

    std::ostringstream out;
    out << Ip6("2001:db8::7");
    EXPECT_EQ(out.str(), "2001:db8::7");
}

// Rounds up to the block of the length; the last, incomplete prefix wraps to
// ::. Length 0 steps by single addresses, as 128 does.
TEST(Ipv6AddressTest, RoundUpToPrefix)
{
    const struct {
        const char* address;
        uint8_t length;
        const char* expected;
    } rows[] = {
        {"2001:db8::", 64, "2001:db8::"},
        {"2001:db8::1", 64, "2001:db8:0:1::"},
        {"2001:db8::ffff:ffff:ffff:ffff", 64, "2001:db8:0:1::"},
        {"ffff:ffff:ffff:ffff::1", 64, "::"},
        {"ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", 1, "::"},
        {"::1", 1, "8000::"},
        {"::", 1, "::"},
        {"2001:db8::5", 128, "2001:db8::5"},
        {"2001:db8::5", 0, "2001:db8::5"},
        {"::1:0:0:1", 65, "0:0:0:0:8000::"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.address) + "/" + std::to_string(row.length));
        EXPECT_EQ(Ip6(row.address).RoundUpToPrefix(row.length), Ip6(row.expected));
    }
}

// GetNextIp adds step * 2^(128 - L) * count and Subtract takes it away, both
// modulo 2^128; a step * count above 2^32 must not be cut to 32 bits.
TEST(Ipv6AddressTest, GetNextIpAndSubtract)
{
    const struct {
        const char* address;
        uint8_t length;
        uint32_t step;
        uint32_t count;
        const char* next;
    } rows[] = {
        {"2001:db8::", 64, 1, 0, "2001:db8::"},
        {"2001:db8::", 64, 2, 3, "2001:db8:0:6::"},
        {"2001:db8::", 48, 1, 1, "2001:db8:1::"},
        {"::", 128, 1, 1, "::1"},
        {"::", 0, 1, 1, "::1"},
        {"::", 1, 3, 1, "8000::"},
        {"::", 64, U32_MAX, U32_MAX, "ffff:fffe:0:1::"},
        {"::", 96, U32_MAX, U32_MAX, "::ffff:fffe:0:1:0:0"},
        {"ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", 128, 1, 1, "::"},
        {"ffff:ffff:ffff:ffff::", 64, 1, 2, "::1:0:0:0:0"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.address) + "/" + std::to_string(row.length));
        const CIpv6Address start = Ip6(row.address);
        const CIpv6Address next = start.GetNextIp(row.length, row.step, row.count);
        EXPECT_EQ(next, Ip6(row.next));
        EXPECT_EQ(next.Subtract(row.length, row.step, row.count), start);
    }
    EXPECT_EQ(CIpv6Address().Subtract(128, 1, 1), ALL_ONES);
    EXPECT_EQ(Ip6("2001:db8:0:1::").Subtract(64, 1, 1), Ip6("2001:db8::"));
}

// The number of whole steps in the address, rounded down; a quotient past
// 32 bits saturates rather than wrapping to a small count.
TEST(Ipv6AddressTest, Divide)
{
    const struct {
        CIpv6Address value;
        uint8_t length;
        uint32_t step;
        uint32_t expected;
    } rows[] = {
        {Ip6("0:0:0:6:ffff:ffff:ffff:ffff"), 64, 2, 3},
        {Ip6("0:0:0:6::"), 64, 2, 3},
        {Ip6("0:0:0:5:ffff:ffff:ffff:ffff"), 64, 2, 2},
        {CIpv6Address(0, 1000), 128, 7, 142},
        {CIpv6Address(0, 1000), 0, 7, 142},
        {CIpv6Address(0, 6), 128, 7, 0},
        {CIpv6Address(), 64, 1, 0},
        {CIpv6Address(0, U32_MAX), 128, 1, U32_MAX},
        {CIpv6Address(0, uint64_t{U32_MAX} + 1), 128, 1, U32_MAX},
        {ALL_ONES, 64, 1, U32_MAX},
        {ALL_ONES, 1, 1, 1},
        {ALL_ONES, 2, 3, 1},
        {Ip6("c000::"), 2, 3, 1},
        {Ip6("bfff:ffff:ffff:ffff:ffff:ffff:ffff:ffff"), 2, 3, 0},
        {ALL_ONES, 32, U32_MAX, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value.ToString() + "/" + std::to_string(row.length) + " step " + std::to_string(row.step));
        EXPECT_EQ(row.value.Divide(row.length, row.step), row.expected);
    }
}

// A zero distance between prefixes (a step of 0, or a step whose product
// with the block is a multiple of 2^128) must throw, not divide by zero.
TEST(Ipv6AddressTest, DivideByZeroDistanceThrows)
{
    const CIpv6Address value = Ip6("2001:db8::");
    EXPECT_THROW(value.Divide(64, 0), std::invalid_argument);
    EXPECT_THROW(value.Divide(1, 2), std::invalid_argument);
    EXPECT_THROW(value.Divide(32, 0), std::invalid_argument);
    EXPECT_NO_THROW(value.Divide(1, 3));
}

} // namespace
} // namespace zel::common
