#include "frame/Asn32.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>

#include "framework/Exceptions.h"

namespace zel::kelvane::test {
namespace {

// Catches a separator search that prefers ':' over a later '.', a half cut
// to 16 bits, a parser that fails instead of reading what it can, and a
// saturation that depends on the width of unsigned long.
TEST(Asn32, ParsesEveryTextForm)
{
    const struct {
        const char* text;
        uint32_t value;
        const char* printed;
    } rows[] = {
        {"65000", 65000, "0:65000"},
        {"1.10", 65546, "1:10"},
        {"1:10", 65546, "1:10"},
        {"1.2:3", 65538, "1:2"},
        {"1:2.3", 65539, "1:3"}, // the '.' wins: the high part "1:2" reads as 1
        {"", 0, "0:0"},
        {"abc", 0, "0:0"},
        {"1.", 65536, "1:0"},
        {".5", 5, "0:5"},
        {"1.65537", 65537, "1:1"},
        {"65537.1", 65537, "1:1"},
        {"-1", 4294967295u, "65535:65535"},
        {"  +42xyz", 42, "0:42"},
        {"4294967295", 4294967295u, "65535:65535"},
        {"4294967296", 4294967295u, "65535:65535"},
        {"99999999999999999999999", 4294967295u, "65535:65535"},
        {"-4294967296", 4294967295u, "65535:65535"},
        {"1.99999999999", 4294967295u, "65535:65535"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        CAsn32 asn(7u);
        EXPECT_TRUE(asn.Parse(r.text));
        EXPECT_EQ(asn.ToU32(), r.value);
        EXPECT_EQ(asn.ToString(), r.printed);
        EXPECT_EQ(CAsn32(std::string(r.text)).ToU32(), r.value);
    }
}

// Catches arithmetic that does not wrap, and ++/-- that change the operand.
TEST(Asn32, ArithmeticWrapsAndUnaryOperatorsLeaveTheObject)
{
    EXPECT_EQ((CAsn32(65535u) + CAsn32(1u)).ToString(), "1:0");
    EXPECT_EQ((CAsn32(0u) - CAsn32(1u)).ToU32(), 4294967295u);
    EXPECT_EQ((CAsn32(0x80000000u) * 2u).ToU32(), 0u);
    EXPECT_EQ((CAsn32(0xF0u) | CAsn32(0x0Fu)).ToU32(), 0xFFu);
    EXPECT_EQ((CAsn32(0xF0u) & CAsn32(0x3Cu)).ToU32(), 0x30u);
    EXPECT_EQ((CAsn32(17u) / CAsn32(5u)).ToU32(), 3u);
    EXPECT_EQ((CAsn32(17u) % CAsn32(5u)).ToU32(), 2u);
    EXPECT_EQ((~CAsn32(0u)).ToU32(), 4294967295u);

    CAsn32 a(5u);
    const CAsn32 b = ++a;
    const CAsn32 c = --a;
    EXPECT_EQ(a.ToU32(), 5u);
    EXPECT_EQ(b.ToU32(), 6u);
    EXPECT_EQ(c.ToU32(), 4u);
    EXPECT_EQ((++CAsn32(4294967295u)).ToU32(), 0u);

    CAsn32 d(10u);
    (d += CAsn32(5u)) -= CAsn32(3u);
    d *= 3u;
    EXPECT_EQ(d.ToU32(), 36u);
    EXPECT_TRUE(CAsn32(1u) < CAsn32(0x80000000u)); // unsigned comparison
    EXPECT_TRUE(CAsn32(3u) == CAsn32(3u) && CAsn32(3u) != CAsn32(4u) && CAsn32(4u) >= CAsn32(3u));
}

// Catches a division by a zero AS number crashing the host.
TEST(Asn32, DivisionByZeroIsAnInvalidArgument)
{
    CAsn32 a(10u);
    EXPECT_THROW(a / CAsn32(0u), framework::CZelInvalidArgument);
    EXPECT_THROW(a % CAsn32(0u), framework::CZelInvalidArgument);
    EXPECT_THROW(a /= CAsn32(0u), framework::CZelInvalidArgument);
    EXPECT_THROW(a %= CAsn32(0u), framework::CZelInvalidArgument);
    EXPECT_EQ(a.ToU32(), 10u);
}

// Catches a stream reader that takes the whole line.
TEST(Asn32, StreamsReadOneWordAndWriteHalves)
{
    std::istringstream in("1.5 7");
    CAsn32 asn;
    in >> asn;
    EXPECT_EQ(asn.ToU32(), 65541u);
    std::ostringstream out;
    out << asn;
    EXPECT_EQ(out.str(), "1:5");
}

} // namespace
} // namespace zel::kelvane::test
