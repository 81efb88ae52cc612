// The IPv4 free functions and the IPv6 members of the address utilities run
// against one table: an IPv4 value v is taken to the IPv6 address v * 2^96 at
// the same prefix length, where every result (wraps included) must map back.
#include "frame/PrefixArithmetic.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>

#include "AddressText.h"
#include "RowName.h"
#include "framework/Exceptions.h"

namespace zel::kelvane::test {

using common::CIpAddress;
using common::CIpv6Address;
using zel::test::Ip;

namespace {

CIpv6Address Up(const CIpAddress& v4) { return CIpv6Address(uint64_t{v4.ToU32()} << 32, 0); }
CIpv6Address Up(const std::string& text) { return Up(Ip(text)); }

// ROUND_UP reads neither step nor count, and DIVIDE reads step but not count; each row runs
// through both the IPv4 free function and the IPv6 member of the same name.
struct ArithmeticRow {
    const char* name;
    enum Op { ROUND_UP, NEXT, SUBTRACT, DIVIDE } op;
    const char* address;
    uint8_t length;
    uint32_t step;
    uint32_t count;
    const char* expected; ///< an address, or for DIVIDE the number
};

class PrefixArithmeticTest : public ::testing::TestWithParam<ArithmeticRow> {};

// Catches a wrong rounding, a missing wrap modulo 2^32 (or 2^128), a product
// taken before the block, and a disagreement between the two families.
TEST_P(PrefixArithmeticTest, Ipv4FreeFunctionsAndIpv6MembersAgree)
{
    const ArithmeticRow& r = GetParam();
    const CIpAddress a = Ip(r.address);
    const CIpv6Address a6 = Up(a);
    switch (r.op) {
    case ArithmeticRow::ROUND_UP:
        EXPECT_EQ(RoundUpToPrefix(a, r.length), Ip(r.expected));
        EXPECT_EQ(a6.RoundUpToPrefix(r.length), Up(r.expected));
        break;
    case ArithmeticRow::NEXT:
        EXPECT_EQ(GetNextIp(a, r.length, r.step, r.count), Ip(r.expected));
        EXPECT_EQ(a6.GetNextIp(r.length, r.step, r.count), Up(r.expected));
        break;
    case ArithmeticRow::SUBTRACT:
        EXPECT_EQ(Subtract(a, r.length, r.step, r.count), Ip(r.expected));
        EXPECT_EQ(a6.Subtract(r.length, r.step, r.count), Up(r.expected));
        break;
    case ArithmeticRow::DIVIDE:
        EXPECT_EQ(Divide(a, r.length, r.step), std::stoul(r.expected));
        EXPECT_EQ(a6.Divide(r.length, r.step), std::stoul(r.expected));
        break;
    }
}

const ArithmeticRow ARITHMETIC_ROWS[] = {
    {"RoundUpAligned", ArithmeticRow::ROUND_UP, "10.0.0.0", 24, 0, 0, "10.0.0.0"},
    {"RoundUpToTheNextBlock", ArithmeticRow::ROUND_UP, "10.0.0.1", 24, 0, 0, "10.0.1.0"},
    {"RoundUpWrapsAtTheTop", ArithmeticRow::ROUND_UP, "255.255.255.1", 24, 0, 0, "0.0.0.0"},
    {"RoundUpHostPrefixKeeps", ArithmeticRow::ROUND_UP, "10.1.2.3", 32, 0, 0, "10.1.2.3"},
    {"RoundUpOneBitPrefix", ArithmeticRow::ROUND_UP, "1.0.0.0", 1, 0, 0, "128.0.0.0"},
    {"NextZeroCountStays", ArithmeticRow::NEXT, "10.0.0.0", 24, 2, 0, "10.0.0.0"},
    {"NextThreeSteps", ArithmeticRow::NEXT, "10.0.0.0", 24, 2, 3, "10.0.6.0"},
    {"NextWrapsAtTheTop", ArithmeticRow::NEXT, "255.255.255.0", 24, 1, 2, "0.0.1.0"},
    {"NextProductWrapsToTheStart", ArithmeticRow::NEXT, "10.0.0.0", 16, 3, 0x10000, "10.0.0.0"},
    {"SubtractThreeSteps", ArithmeticRow::SUBTRACT, "10.0.6.0", 24, 2, 3, "10.0.0.0"},
    {"SubtractWrapsBelowZero", ArithmeticRow::SUBTRACT, "0.0.1.0", 24, 1, 2, "255.255.255.0"},
    {"DivideCountsWholeSteps", ArithmeticRow::DIVIDE, "0.0.6.255", 24, 2, 0, "3"},
    {"DivideBelowOneStep", ArithmeticRow::DIVIDE, "0.0.1.255", 24, 2, 0, "0"},
    {"DivideAllOnesHostPrefix", ArithmeticRow::DIVIDE, "255.255.255.255", 32, 1, 0, "4294967295"},
    {"DivideAllOnesByALargeStep", ArithmeticRow::DIVIDE, "255.255.255.255", 24, 255, 0, "65793"},
};

INSTANTIATE_TEST_SUITE_P(Table, PrefixArithmeticTest, ::testing::ValuesIn(ARITHMETIC_ROWS), zel::test::RowName);

// Catches a shift by 32 (undefined) for /0: the block is 1, as for /32.
TEST(PrefixArithmetic, Ipv4PrefixLengthZeroStepsBySingleAddresses)
{
    EXPECT_EQ(RoundUpToPrefix(Ip("10.0.0.1"), 0), Ip("10.0.0.1"));
    EXPECT_EQ(GetNextIp(Ip("10.0.0.1"), 0, 2, 3), Ip("10.0.0.7"));
    EXPECT_EQ(Divide(Ip("0.0.0.9"), 0, 3), 3u);
}

// Catches a division by zero reaching the host when a user sets step 0 or a
// step whose distance wraps to 0.
TEST(PrefixArithmetic, ZeroDistanceIsAnInvalidArgument)
{
    // Each row makes the distance step * block zero: step 0 for /24 and /32, and for /1 a block of
    // 2^31 times step 2 is 2^32, which wraps to 0.
    const struct {
        int32_t length;
        uint32_t step;
    } rows[] = {{24, 0}, {1, 2}, {32, 0}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.length);
        EXPECT_THROW(Divide(Ip("10.0.0.0"), static_cast<uint8_t>(r.length), r.step), framework::CZelInvalidArgument);
        // These outputs are never read, because each call must throw first.
        std::vector<CPrefixBlock<CIpAddress>> blocks;
        std::vector<CPrefixBlock<CIpv6Address>> blocks6;
        bool wrapped = true;
        CIpAddress start = Ip("10.0.0.0");
        CIpv6Address start6 = Up(start);
        EXPECT_THROW(SkipIpAddressRange(start, r.length, 4, r.step, {}, blocks, wrapped),
                     framework::CZelInvalidArgument);
        EXPECT_THROW(SkipIpAddressRange(start6, r.length, 4, r.step, {}, blocks6, wrapped),
                     framework::CZelInvalidArgument);
    }
    EXPECT_THROW(Divide(Ip("10.0.0.0"), 24, 0x1000000), framework::CZelInvalidArgument); // 2^24 * 2^8 = 2^32
    // Beyond the exception type, the message of the /24 step 0 case must contain the word zero.
    try {
        Divide(Ip("10.0.0.0"), 24, 0);
    } catch (const framework::CZelInvalidArgument& e) {
        EXPECT_NE(std::string(e.what()).find("zero"), std::string::npos) << e.what();
    }
}

struct Range {
    const char* start;
    const char* end;
};
// An expected output block: the address of its first prefix and how many prefixes it holds.
struct Block {
    const char* start;
    uint32_t count;
};

struct SkipRow {
    const char* name;
    const char* start;
    int32_t length;
    uint32_t count;
    uint32_t step;
    std::initializer_list<Range> excluded;
    std::initializer_list<Block> blocks;
    bool wrapped;
    const char* startAfter;
};

const SkipRow SKIP_ROWS[] = {
    {"CountZeroChangesNothing", "10.0.0.5", 24, 0, 1, {{"10.0.0.0", "10.0.0.255"}}, {}, false, "10.0.0.5"},
    {"NoRangeRoundsStartUp", "10.0.0.1", 24, 3, 1, {}, {{"10.0.1.0", 3}}, false, "10.0.1.0"},
    {"RangeOnBoundaries", "10.0.0.0", 24, 4, 1, {{"10.0.1.0", "10.0.1.255"}}, {{"10.0.0.0", 1}, {"10.0.2.0", 3}},
     false, "10.0.2.0"},
    {"PrefixReachingIntoARangeIsDropped", "10.0.0.0", 24, 4, 1, {{"10.0.1.128", "10.0.2.5"}},
     {{"10.0.0.0", 1}, {"10.0.3.0", 3}}, false, "10.0.3.0"},
    {"PrefixReachingIntoARangeAtTheRunEnd", "10.0.0.0", 24, 2, 1, {{"10.0.1.128", "10.0.1.200"}},
     {{"10.0.0.0", 1}, {"10.0.2.0", 1}}, false, "10.0.2.0"},
    {"FirstPrefixReachingIntoARangeLeavesNoEmptyBlock", "10.0.0.0", 24, 2, 1, {{"10.0.0.200", "10.0.0.255"}},
     {{"10.0.1.0", 2}}, false, "10.0.1.0"},
    {"PrefixCoveringARangeIsDropped", "10.0.0.0", 22, 2, 1, {{"10.0.1.0", "10.0.1.0"}}, {{"10.0.4.0", 2}}, false,
     "10.0.4.0"},
    {"LastPrefixEndingJustBeforeTheEndsRange", "10.0.0.0", 24, 3, 1, {{"10.0.2.0", "255.255.255.255"}},
     {{"10.0.0.0", 2}}, true, "0.0.0.0"},
    {"LastPrefixEndingOnePastTheEnd", "10.0.0.0", 24, 3, 1, {{"10.0.1.255", "255.255.255.255"}},
     {{"10.0.0.0", 1}}, true, "0.0.0.0"},
    {"StartInsideRangeMovesPastIt", "10.0.0.0", 24, 2, 1, {{"9.0.0.0", "10.0.0.255"}}, {{"10.0.1.0", 2}}, false,
     "10.0.1.0"},
    {"RangesOutsideTheRunChangeNothing", "10.0.0.0", 24, 2, 1,
     {{"1.0.0.0", "1.0.0.255"}, {"20.0.0.0", "20.0.0.255"}}, {{"10.0.0.0", 2}}, false, "10.0.0.0"},
    {"TwoRanges", "10.0.0.0", 24, 6, 1, {{"10.0.1.0", "10.0.1.255"}, {"10.0.3.0", "10.0.3.255"}},
     {{"10.0.0.0", 1}, {"10.0.2.0", 1}, {"10.0.4.0", 4}}, false, "10.0.4.0"},
    {"StepAboveOneKeepsThePrefixBeforeARange", "10.0.0.0", 24, 3, 4, {{"10.0.2.0", "10.0.2.255"}},
     {{"10.0.0.0", 1}, {"10.0.3.0", 2}}, false, "10.0.3.0"},
    {"SlashOneOverTheReservedAndMulticastRanges", "0.0.0.0", 1, 5, 1,
     {{"0.0.0.0", "0.255.255.255"}, {"127.0.0.0", "127.255.255.255"}, {"224.0.0.0", "255.255.255.255"}}, {}, true,
     "0.0.0.0"},
    {"RangeInLastPrefixSetsWrapped", "255.255.0.0", 24, 10, 1, {{"255.255.2.0", "255.255.255.10"}},
     {{"255.255.0.0", 2}}, true, "0.0.0.0"},
    {"StartInRangeReachingTopSetsWrapped", "250.0.0.0", 24, 2, 1, {{"249.0.0.0", "255.255.255.255"}}, {}, true,
     "0.0.0.0"},
    {"RunPassingTopIsCutWithoutFlag", "255.255.254.0", 24, 5, 1, {}, {{"255.255.254.0", 2}}, false,
     "255.255.254.0"},
    {"RunWrappingPastItsOwnStartIsCutAtTop", "10.0.0.0", 8, 300, 1, {}, {{"10.0.0.0", 246}}, false, "10.0.0.0"},
    {"RunPassingTopAfterARange", "255.255.250.0", 24, 9, 1, {{"255.255.251.0", "255.255.251.255"}},
     {{"255.255.250.0", 1}, {"255.255.252.0", 4}}, false, "255.255.252.0"},
    {"RoundingPastTopReturns", "255.255.255.1", 24, 2, 1, {}, {}, false, "255.255.255.1"},
};

// Lets gtest print a failing row by its name rather than as raw bytes.
void PrintTo(const SkipRow& r, std::ostream* os) { *os << r.name; }
void PrintTo(const ArithmeticRow& r, std::ostream* os) { *os << r.name; }

class SkipIpAddressRangeTest : public ::testing::TestWithParam<SkipRow> {};

// Runs one row in one address family; map turns each address text of the row into that family's
// address.
template <class Address, class Map>
void CheckSkip(const SkipRow& r, Map map)
{
    CAddressRangeUnion<Address> excluded;
    for (const Range& range : r.excluded)
        excluded.Insert(map(range.start), map(range.end));
    Address start = map(r.start);
    // The list starts with an entry the row never expects, and the flag starts opposite to the
    // expected value. A row therefore passes only if the call empties the list and writes the
    // flag.
    std::vector<CPrefixBlock<Address>> blocks = {{map("1.1.1.1"), 99}};
    bool wrapped = !r.wrapped;
    SkipIpAddressRange(start, r.length, r.count, r.step, excluded, blocks, wrapped);
    std::vector<CPrefixBlock<Address>> expected;
    for (const Block& b : r.blocks)
        expected.emplace_back(map(b.start), b.count);
    EXPECT_EQ(blocks, expected);
    EXPECT_EQ(wrapped, r.wrapped);
    // start is both input and output, and must be left where the row's startAfter says.
    EXPECT_EQ(start, map(r.startAfter));
}

// Catches a prefix that reaches into a range (one whose first address alone is
// tested), a lost or doubled prefix around a range, an empty block, a wrong
// flag at the top of the address space, and a start left where the caller
// does not expect it.
TEST_P(SkipIpAddressRangeTest, Ipv4)
{
    CheckSkip<CIpAddress>(GetParam(), [](const char* text) { return Ip(text); });
}

TEST_P(SkipIpAddressRangeTest, Ipv6)
{
    // The same rows in IPv6 through Up, so each boundary and wrap is checked against 2^128 rather
    // than 2^32.
    CheckSkip<CIpv6Address>(GetParam(), [](const char* text) { return Up(text); });
}

INSTANTIATE_TEST_SUITE_P(Table, SkipIpAddressRangeTest, ::testing::ValuesIn(SKIP_ROWS), zel::test::RowName);

// Catches a top bound taken as that of IPv4: an IPv6 range ending at the
// all-ones address leaves no boundary after it.
TEST(SkipIpAddressRange, Ipv6RangeToAllOnesSetsWrapped)
{
    // The excluded range runs from high half 0x20010DB800010000 to all ones. The /64 prefixes from
    // 0x20010DB800000000 to 0x20010DB80000FFFF, which are 0x10000 of them, lie below it. So of the
    // 0x20000 asked for, only those are produced before the range reaches the top and sets
    // wrapped.
    const CIpv6Address ones(~uint64_t{0}, ~uint64_t{0});
    CAddressRangeUnion<CIpv6Address> excluded;
    excluded.Insert(CIpv6Address(0x20010DB800010000ull, 0), ones);
    CIpv6Address start(0x20010DB800000000ull, 0);
    std::vector<CPrefixBlock<CIpv6Address>> blocks;
    bool wrapped = false;
    SkipIpAddressRange(start, 64, 0x20000, 1, excluded, blocks, wrapped);
    EXPECT_TRUE(wrapped);
    ASSERT_EQ(blocks.size(), 1u);
    // The parentheses keep the braced initializer's comma out of the macro's arguments.
    EXPECT_EQ(blocks[0], (CPrefixBlock<CIpv6Address>{CIpv6Address(0x20010DB800000000ull, 0), 0x10000}));
}

} // namespace
} // namespace zel::kelvane::test
