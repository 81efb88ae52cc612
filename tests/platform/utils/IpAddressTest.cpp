#include "common/IpAddress.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <unordered_set>

#include "AddressText.h"

namespace zel::common {
namespace {

using zel::test::Ip;

// Catches a byte-order mix-up between the text, the value and the bytes.
TEST(IpAddressTest, ParseAndFormatRoundTrip)
{
    const struct {
        const char* text;
        uint32_t value;
    } rows[] = {
        {"0.0.0.0", 0u},
        {"10.0.0.1", 0x0A000001u},
        {"192.168.1.254", 0xC0A801FEu},
        {"255.255.255.255", 0xFFFFFFFFu},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const CIpAddress address = Ip(row.text);
        EXPECT_EQ(address.ToU32(), row.value);
        EXPECT_EQ(address.ToString(), row.text);
        EXPECT_EQ(CIpAddress(row.value), address);
    }
}

// Bad text must fail and leave the address as it was, not half-written or zeroed.
TEST(IpAddressTest, BadTextIsRefusedAndLeavesAddressUnchanged)
{
    const std::string rows[] = {
        "", "1.2.3", "1.2.3.4.5", "256.0.0.1", "1.2.3.-4", " 1.2.3.4", "1.2.3.4 ",
        "a.b.c.d", "1.2.3.4/24", "::1", "0x01.2.3.4", std::string("1.2.3.4\0junk", 12),
    };
    for (const auto& text : rows) {
        SCOPED_TRACE(text);
        CIpAddress address(0x01020304u);
        EXPECT_FALSE(address.CopyFromString(text));
        EXPECT_EQ(address.ToU32(), 0x01020304u);
    }
}

// Bytes are in network order: byte 0 is the first octet of the dotted text.
TEST(IpAddressTest, BytesAreInNetworkOrder)
{
    const uint8_t raw[4] = {10, 1, 2, 3};
    CIpAddress address(raw);
    EXPECT_EQ(address, Ip("10.1.2.3"));
    EXPECT_EQ(address.GetBytes(), (std::array<uint8_t, 4>{10, 1, 2, 3}));
    EXPECT_EQ(address.GetByte(0), 10);
    EXPECT_EQ(address.GetByte(3), 3);

    address.SetByte(1, 0xFF);
    EXPECT_EQ(address, Ip("10.255.2.3"));
    EXPECT_THROW(address.GetByte(4), std::out_of_range);
    EXPECT_THROW(address.SetByte(4, 0), std::out_of_range);
}

// Sums and differences wrap modulo 2^32 instead of saturating or trapping.
TEST(IpAddressTest, ArithmeticWraps)
{
    EXPECT_EQ(Ip("255.255.255.255") + 1, Ip("0.0.0.0"));
    EXPECT_EQ(Ip("0.0.0.0") - 1, Ip("255.255.255.255"));
    EXPECT_EQ(Ip("10.0.0.255") + Ip("0.0.0.1"), Ip("10.0.1.0"));
    EXPECT_EQ(Ip("10.0.1.0") - Ip("10.0.0.1"), Ip("0.0.0.255"));
    EXPECT_EQ(Ip("0.0.0.5") - Ip("0.0.0.6"), Ip("255.255.255.255"));

    CIpAddress address = Ip("1.0.0.0");
    address += Ip("0.0.0.2");
    address -= 1;
    EXPECT_EQ(address, Ip("1.0.0.1"));
}

// Length 0 must not shift by 32 (undefined, and 0xFFFFFFFF on x86); lengths
// past 32 must not shift by a negative count.
TEST(IpAddressTest, MaskForEveryBoundaryLength)
{
    const struct {
        uint8_t length;
        const char* mask;
    } rows[] = {
        {0, "0.0.0.0"},         {1, "128.0.0.0"},       {8, "255.0.0.0"},
        {24, "255.255.255.0"},  {31, "255.255.255.254"}, {32, "255.255.255.255"},
        {33, "255.255.255.255"}, {255, "255.255.255.255"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(int{row.length});
        EXPECT_EQ(CIpAddress::MaskFromPrefixLength(row.length), Ip(row.mask));
    }
    EXPECT_EQ(CIpAddress::GetMaxPrefixLength(), 32);
}

// Network, host part and SetHost must split the address at the same bit.
TEST(IpAddressTest, NetworkHostAndSetHost)
{
    const CIpAddress address = Ip("10.1.1.77");
    EXPECT_EQ(address.GetNetwork(24), Ip("10.1.1.0"));
    EXPECT_EQ(address.GetHost(24), Ip("0.0.0.77"));
    EXPECT_EQ(address.GetNetwork(0), Ip("0.0.0.0"));
    EXPECT_EQ(address.GetNetwork(32), address);
    EXPECT_EQ(address.GetHost(32), Ip("0.0.0.0"));
    EXPECT_EQ((address & ~CIpAddress::MaskFromPrefixLength(16)) | Ip("9.9.0.0"), Ip("9.9.1.77"));

    CIpAddress last = address;
    EXPECT_EQ(last.SetHost(Ip("255.255.255.255"), 24), Ip("10.1.1.255"));
    EXPECT_EQ(last, Ip("10.1.1.255"));
    EXPECT_EQ(CIpAddress(address).SetHost(Ip("1.2.3.4"), 0), Ip("1.2.3.4"));
    EXPECT_EQ(CIpAddress(address).SetHost(Ip("1.2.3.4"), 32), address);
}

// A count of 32 or more must give 0, not the x86 result of count mod 32.
TEST(IpAddressTest, ShiftOfEveryCount)
{
    const struct {
        uint32_t count;
        uint32_t expected;
    } rows[] = {
        {0, 0x80000001u}, {1, 0x00000002u}, {31, 0x80000000u},
        {32, 0u},         {33, 0u},         {0xFFFFFFFFu, 0u},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.count);
        EXPECT_EQ((CIpAddress(0x80000001u) << row.count).ToU32(), row.expected);
        CIpAddress shifted(0x80000001u);
        shifted <<= row.count;
        EXPECT_EQ(shifted.ToU32(), row.expected);
    }
}

// Only 169.254.0.0/16 is link-local; its neighbours are not.
TEST(IpAddressTest, LinkLocal)
{
    EXPECT_TRUE(Ip("169.254.0.0").IsLinkLocalAddr());
    EXPECT_TRUE(Ip("169.254.255.255").IsLinkLocalAddr());
    EXPECT_FALSE(Ip("169.253.255.255").IsLinkLocalAddr());
    EXPECT_FALSE(Ip("169.255.0.0").IsLinkLocalAddr());
    EXPECT_FALSE(Ip("254.169.0.0").IsLinkLocalAddr());
}

// Ordering is by the 32-bit value, so the first octet weighs most.
TEST(IpAddressTest, OrderHashAndStream)
{
    EXPECT_LT(Ip("0.255.255.255"), Ip("1.0.0.0"));
    EXPECT_GT(Ip("10.0.1.0"), Ip("10.0.0.255"));
    EXPECT_LE(Ip("10.0.0.1"), Ip("10.0.0.1"));
    EXPECT_NE(Ip("10.0.0.1"), Ip("1.0.0.10"));
    EXPECT_EQ(CIpAddress(), Ip("0.0.0.0"));

    const std::unordered_set<CIpAddress> set = {Ip("10.0.0.1"), Ip("10.0.0.1"), Ip("10.0.0.2")};
    EXPECT_EQ(set.size(), 2u);

    std::ostringstream out;
    out << Ip("192.0.2.7");
    EXPECT_EQ(out.str(), "192.0.2.7");
}

} // namespace
} // namespace zel::common
