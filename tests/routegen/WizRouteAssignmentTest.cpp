/*
 * Drives the wizard's route assignment for IPv4 and IPv6 route parameters and checks what the
 * generator produced. The fixture makes a test wizard per test and creates route parameters under
 * it, weighted by ports and with one prefix length. It then adds ports to the shared generator,
 * gets the wizard's assignment and runs GenerateRoutes. Expected results are GenBlock rows of port
 * index, router index, first address, prefix length, route count, step and usage, compared with
 * CreationOrder or CollectBlocks. Skip-range tests build an assignment directly, and the last test
 * recomputes the requested counts and checks every route on its own.
 */
#include "routegen/WizRouteAssignment.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "AddressText.h"
#include "RouteGenTestSupport.h"
#include "routegen/Ipv4RouteGenParams.h"
#include "routegen/Ipv6RouteGenParams.h"
#include "routegen/RouteTopologyRouteParamsPrefixRouteCounts.h"
#include "routegen/WizRouteAssignmentIpv4.h"
#include "routegen/WizRouteAssignmentIpv6.h"
#include "routegen/WizRouteGenData.h"

namespace zel::kelvane::test {

using namespace zel::framework;
using common::CIpAddress;
using common::CIpv6Address;
using Usage = CWizRouteGenRouteData::RouteUsage;
using zel::test::Ip;
using zel::test::Ip6;

namespace {

// Turns the skip ranges into string pairs so whole lists can be compared and printed readably.
template <class Assignment>
std::vector<std::pair<std::string, std::string>> Ranges(const Assignment& a)
{
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& r : a.GetSkipRanges())
        out.emplace_back(r.m_start.ToString(), r.m_end.ToString());
    return out;
}

/// A generator over test ports with IPv4 or IPv6 parameters of a wizard, and
/// the assignment the wizard creates for them.
class AssignmentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Emptied first so that CreationOrder holds only this test's blocks.
        ClearCreationOrder();
        m_wizard = CScriptableCreator().CreateT<CTestWizard>();
    }
    void TearDown() override
    {
        m_wizard->MarkDelete();
        CScriptable::PurgeDeleted();
    }
    template <class Params>
    Params* MakeParams(uint32_t count, uint8_t length)
    {
        auto* params = CScriptableCreator().CreateT<Params>(m_wizard);
        // Start and end prefix length are equal, giving one length; callers widen it with
        // SetPrefixLengthEnd.
        params->SetWeightRouteAssignment(CRouteGenParams::BYPORTS);
        params->SetCount(count);
        params->SetPrefixLengthStart(length);
        params->SetPrefixLengthEnd(length);
        return params;
    }
    /// IPv4 or IPv6 parameters of the prefix lengths from `length` to
    /// `lengthEnd` over the addresses from `start` to `end`.
    CRouteGenParams* MakeRangeParams(bool ipv6, uint32_t count, uint8_t length, uint8_t lengthEnd, const char* start,
                                     const char* end)
    {
        if (ipv6) {
            auto* v6 = MakeParams<CIpv6RouteGenParams>(count, length);
            v6->SetIpAddrStart(Ip6(start));
            v6->SetIpAddrEnd(Ip6(end));
            v6->SetPrefixLengthEnd(lengthEnd);
            return v6;
        }
        auto* v4 = MakeParams<CIpv4RouteGenParams>(count, length);
        v4->SetIpAddrStart(Ip(start));
        v4->SetIpAddrEnd(Ip(end));
        v4->SetPrefixLengthEnd(lengthEnd);
        return v4;
    }
    // The order matters: ports exist before the parameters initialize the generator, and both
    // exist before the wizard creates the assignment. The ASSERT_NE returns only from this helper,
    // so a null assignment skips GenerateRoutes while the calling test goes on.
    void Generate(const std::vector<uint32_t>& routersPerPort, CRouteGenParams* params)
    {
        AddPorts(m_generator, routersPerPort);
        params->InitWizRouteGeneratorParams(&m_generator);
        m_assignment.reset(m_wizard->CreateRouteAssignment(&m_generator, params));
        ASSERT_NE(m_assignment, nullptr);
        m_generator.GenerateRoutes();
    }

    CTestWizard* m_wizard = nullptr;
    CWizRouteGenerator m_generator;
    // Owned here and replaced on each Generate, so the last run's assignment stays readable for
    // GetRoutesCreated and GetPercentComplete.
    std::unique_ptr<CWizRouteAssignment> m_assignment;
};

} // namespace

// The address and usage sequence of two equal ports with duplicates: each
// port's duplicated routes come first, secondary copy before primary, and the
// ports take consecutive addresses.
TEST_F(AssignmentTest, DuplicatesAndUniquesInAddressOrder)
{
    auto* params = MakeParams<CIpv4RouteGenParams>(10, 24);
    params->SetDuplicationPercentage(20);
    Generate({1, 1}, params);
    const std::vector<GenBlock> expected = {
        {1, 0, "1.0.0.0", 24, 1, 1, Usage::SECONDARY}, {0, 0, "1.0.0.0", 24, 1, 1, Usage::PRIMARY},
        {0, 0, "1.0.1.0", 24, 4, 1, Usage::UNIQUE},    {0, 0, "1.0.5.0", 24, 1, 1, Usage::SECONDARY},
        {1, 0, "1.0.5.0", 24, 1, 1, Usage::PRIMARY},   {1, 0, "1.0.6.0", 24, 4, 1, Usage::UNIQUE},
    };
    EXPECT_EQ(CreationOrder(), expected);
    // 12 is the 10 requested routes plus the 2 secondary copies.
    EXPECT_EQ(m_assignment->GetRoutesCreated(), 12u);
    EXPECT_DOUBLE_EQ(m_assignment->GetPercentComplete(), 100.0);
}

// One port duplicates onto itself: each duplicated block goes to the same
// routers twice, secondary then primary.
TEST_F(AssignmentTest, SinglePortDuplicatesOntoItself)
{
    auto* params = MakeParams<CIpv4RouteGenParams>(4, 24);
    params->SetDuplicationPercentage(50);
    Generate({1}, params);
    // 50% of 4 is 2 duplicated routes, with both copies on the only router, followed by 2 unique
    // routes from 1.0.2.0.
    const std::vector<GenBlock> expected = {
        {0, 0, "1.0.0.0", 24, 2, 1, Usage::SECONDARY},
        {0, 0, "1.0.0.0", 24, 2, 1, Usage::PRIMARY},
        {0, 0, "1.0.2.0", 24, 2, 1, Usage::UNIQUE},
    };
    EXPECT_EQ(CreationOrder(), expected);
}

namespace {

struct BlockCase {
    const char* name;
    std::vector<uint32_t> routers;
    uint32_t count;
    uint8_t length;
    bool multiple;
    uint32_t perBlock;
    bool useIncrement;
    uint32_t increment;
    bool noAggregation;
    std::vector<GenBlock> expected;
};

} // namespace

// How one port's share is cut over its routers and into blocks, and the
// distance between routes.
TEST_F(AssignmentTest, BlocksPerRouterAndStep)
{
    // Worked splits: 10 routes at most 4 per block become 4, 3, 3 rather than 4, 4, 2, and 7
    // routes over 3 routers give the extra route to the first router. With increment 4, the first
    // router's 3 routes span 12 /24s, so the second starts at 1.0.12.0. A port without routers
    // makes no block, but its 2 /24s are still passed over.
    const std::vector<BlockCase> cases = {
        {"multiple blocks 4, 3, 3", {1}, 10, 24, true, 4, false, 1, false,
         {{0, 0, "1.0.0.0", 24, 4, 1, Usage::UNIQUE},
          {0, 0, "1.0.4.0", 24, 3, 1, Usage::UNIQUE},
          {0, 0, "1.0.7.0", 24, 3, 1, Usage::UNIQUE}}},
        {"routes per block 0 is one block", {1}, 10, 24, true, 0, false, 1, false,
         {{0, 0, "1.0.0.0", 24, 10, 1, Usage::UNIQUE}}},
        {"first routers take the leftover", {3}, 7, 24, false, 0, false, 1, false,
         {{0, 0, "1.0.0.0", 24, 3, 1, Usage::UNIQUE},
          {0, 1, "1.0.3.0", 24, 2, 1, Usage::UNIQUE},
          {0, 2, "1.0.5.0", 24, 2, 1, Usage::UNIQUE}}},
        {"increment 4", {2}, 5, 24, false, 0, true, 4, false,
         {{0, 0, "1.0.0.0", 24, 3, 4, Usage::UNIQUE}, {0, 1, "1.0.12.0", 24, 2, 4, Usage::UNIQUE}}},
        {"no aggregation steps by 2", {1}, 3, 24, false, 0, false, 1, true,
         {{0, 0, "1.0.0.0", 24, 3, 2, Usage::UNIQUE}}},
        {"routers beyond the count get nothing", {3}, 1, 32, false, 0, false, 1, false,
         {{0, 0, "1.0.0.0", 32, 1, 1, Usage::UNIQUE}}},
        {"count 0 creates nothing", {2}, 0, 24, false, 0, false, 1, false, {}},
        {"a port without routers divides nothing", {0, 1}, 4, 24, false, 0, false, 1, false,
         {{1, 0, "1.0.2.0", 24, 2, 1, Usage::UNIQUE}}},
    };
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(c.name);
        ClearCreationOrder();
        // Fresh gen data per case, together with ClearCreationOrder above, keeps earlier cases'
        // blocks out of this case's comparison.
        m_generator.SetGenData(new CWizRouteGenData());
        auto* params = MakeParams<CIpv4RouteGenParams>(c.count, c.length);
        params->SetCreateMultipleRouteBlocks(c.multiple);
        params->SetRoutesPerBlock(c.perBlock);
        params->SetUseIpAddrIncrement(c.useIncrement);
        params->SetIpAddrIncrement(c.increment);
        params->SetDisableRouteAggregation(c.noAggregation);
        Generate(c.routers, params);
        EXPECT_EQ(CollectBlocks(m_generator), c.expected);
        // With count 0 the progress must read 0.
        if (c.count == 0) {
            EXPECT_EQ(m_assignment->GetPercentComplete(), 0.0);
        }
    }
}

// A step that puts consecutive routes on top of each other, or around the
// address space, fails the generation before any block instead of dividing
// by zero.
TEST_F(AssignmentTest, ZeroDistanceBetweenRoutesFails)
{
    struct Row {
        const char* name;
        uint8_t length;
        uint32_t increment;
        bool ipv6;
    };
    // The distance is the increment times the block size. That is 0 for increment 0, 256 x 2^24 =
    // 2^32 for the /8, 2 x 2^31 = 2^32 for the /1, and 4 x 2^126 = 2^128 for the IPv6 /2, each
    // wrapping to 0 in the address width.
    for (const Row& row : {Row{"increment 0", 24, 0, false}, Row{"increment times block is 2^32", 8, 256, false},
                           Row{"/1 routes two apart", 1, 2, false}, Row{"IPv6 increment 0", 64, 0, true},
                           Row{"IPv6 /2 routes four apart", 2, 4, true}}) {
        SCOPED_TRACE(row.name);
        ClearCreationOrder();
        m_generator.SetGenData(new CWizRouteGenData());
        CRouteGenParams* params = row.ipv6 ? static_cast<CRouteGenParams*>(MakeParams<CIpv6RouteGenParams>(1, row.length))
                                           : static_cast<CRouteGenParams*>(MakeParams<CIpv4RouteGenParams>(1, row.length));
        if (auto* v6 = dynamic_cast<CIpv6RouteGenParams*>(params))
            v6->SetIpAddrStart(CIpv6Address());
        params->SetUseIpAddrIncrement(true);
        params->SetIpAddrIncrement(row.increment);
        // Failure must come as CZelInvalidArgument, with no block recorded.
        EXPECT_THROW(Generate({1}, params), CZelInvalidArgument);
        EXPECT_TRUE(CreationOrder().empty());
    }
}

// The skip ranges that SetAddressRange builds from the configured range.
TEST_F(AssignmentTest, Ipv4AddressRange)
{
    using R = std::vector<std::pair<std::string, std::string>>;
    auto* params = MakeParams<CIpv4RouteGenParams>(10, 24);
    params->InitWizRouteGeneratorParams(&m_generator);
    // Built directly on the generator after InitWizRouteGeneratorParams, which SetAddressRange
    // depends on.
    CWizRouteAssignmentIpv4 a(&m_generator);
    const R withMulticast = {{"0.0.0.0", "0.255.255.255"}, {"127.0.0.0", "127.255.255.255"}, {"224.0.0.0", "255.255.255.255"}};
    a.SetAddressRange(Ip("1.0.0.0"), Ip("223.255.255.255"), true);
    EXPECT_EQ(Ranges(a), withMulticast);
    a.SetAddressRange(Ip("1.0.0.0"), Ip("223.255.255.255"), false);
    EXPECT_EQ(Ranges(a), withMulticast);
    params->SetPrefixLengthEnd(16);
    a.SetAddressRange(Ip("10.1.2.3"), Ip("200.0.0.0"), false);
    EXPECT_EQ(Ranges(a), (R{{"0.0.0.0", "10.0.255.255"}, {"127.0.0.0", "127.255.255.255"}, {"200.0.0.1", "255.255.255.255"}}));
    a.SetAddressRange(Ip("1.0.0.0"), Ip("255.255.255.255"), false);
    EXPECT_EQ(Ranges(a).back(), (std::pair<std::string, std::string>{"255.255.255.255", "255.255.255.255"}));

    a.ClearSkipRange();
    // Ranges that touch end to start merge into one, and a range covering others absorbs them.
    a.AddSkipRange(Ip("5.0.0.10"), Ip("5.0.0.20"));
    a.AddSkipRange(Ip("5.0.0.0"), Ip("5.0.0.9"));
    EXPECT_EQ(Ranges(a), (R{{"5.0.0.0", "5.0.0.20"}}));
    a.AddSkipRange(Ip("9.0.0.9"), Ip("9.0.0.0"));
    EXPECT_EQ(Ranges(a), (R{{"5.0.0.0", "5.0.0.20"}, {"9.0.0.0", "9.0.0.9"}})) << "reversed bounds are swapped";
    a.AddSkipRange(Ip("1.0.0.0"), Ip("9.255.255.255"));
    EXPECT_EQ(Ranges(a), (R{{"1.0.0.0", "9.255.255.255"}}));
}

TEST_F(AssignmentTest, Ipv6AddressRangeAndMissingParameters)
{
    using R = std::vector<std::pair<std::string, std::string>>;
    const std::string ones = "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff";
    CWizRouteAssignmentIpv6 a(&m_generator);
    CWizRouteAssignmentIpv4 b(&m_generator);
    // Without InitWizRouteGeneratorParams on this generator, both families refuse with
    // CZelLogicError.
    EXPECT_THROW(a.SetAddressRange(Ip6("2000::"), Ip6("3ffe::")), CZelLogicError);
    EXPECT_THROW(b.SetAddressRange(Ip("1.0.0.0"), Ip("2.0.0.0"), true), CZelLogicError);
    // The IPv4 call has already added its three reserved ranges by the time it throws.
    EXPECT_EQ(Ranges(b).size(), 3u) << "the reserved ranges are in before the check";
    // A null generator fails with a message naming the missing generator.
    CWizRouteAssignmentIpv4 orphan(nullptr);
    try {
        orphan.SetAddressRange(Ip("1.0.0.0"), Ip("2.0.0.0"), true);
        ADD_FAILURE();
    } catch (const CZelLogicError& e) {
        EXPECT_NE(std::string(e.what()).find("Can't find route generator object."), std::string::npos);
    }

    auto* params = MakeParams<CIpv6RouteGenParams>(10, 64);
    params->InitWizRouteGeneratorParams(&m_generator);
    a.SetAddressRange(Ip6("2000::"), Ip6("3ffe::"));
    // For 2000:: to 3ffe::, the skips are everything below 2000:: and everything above 3ffe::.
    EXPECT_EQ(Ranges(a), (R{{"::", "1fff:ffff:ffff:ffff:ffff:ffff:ffff:ffff"}, {"3ffe::1", ones}}));
    a.SetAddressRange(Ip6("::"), Ip6(ones));
    // The whole space leaves only the all-ones address skipped, as with IPv4.
    EXPECT_EQ(Ranges(a), (R{{ones, ones}}));
}

namespace {

struct RangeEdgeRow {
    const char* name;
    bool ipv6;
    uint8_t length;
    uint32_t count;
    const char* start;
    const char* end;
    const char* skip; ///< one address the wizard excludes, or null
    std::vector<GenBlock> expected;
};

} // namespace

// Catches a prefix handed out that runs past the range's end or covers a
// skip range, when only its first address is tested: the last prefix ends at
// the end exactly, or one address past it; a prefix that starts in range
// covers an excluded address; a /1 in the default ranges (IPv6 ::/1 covers
// everything from :: to 7fff:..., IPv4 128.0.0.0/1 the multicast range)
// fits nowhere, so nothing is made.
TEST_F(AssignmentTest, PrefixesEndWithinTheRangeAndOutsideSkipRanges)
{
    using U = Usage;
    const std::vector<RangeEdgeRow> rows = {
        {"IPv4 last prefix ends at the end", false, 24, 5, "10.0.0.0", "10.0.3.255", nullptr,
         {{0, 0, "10.0.0.0", 24, 4, 1, U::UNIQUE}}},
        {"IPv4 last prefix one address past the end", false, 24, 5, "10.0.0.0", "10.0.3.254", nullptr,
         {{0, 0, "10.0.0.0", 24, 3, 1, U::UNIQUE}}},
        {"IPv4 prefix covering a skip range", false, 24, 3, "10.0.0.0", "10.255.255.255", "10.0.1.128",
         {{0, 0, "10.0.0.0", 24, 1, 1, U::UNIQUE}, {0, 0, "10.0.2.0", 24, 2, 1, U::UNIQUE}}},
        {"IPv4 /1 in the default range", false, 1, 5, "1.0.0.0", "223.255.255.255", nullptr, {}},
        {"IPv6 last prefix ends at the end", true, 64, 5, "2001:db8::", "2001:db8:0:3:ffff:ffff:ffff:ffff", nullptr,
         {{0, 0, "2001:db8::", 64, 4, 1, U::UNIQUE}}},
        {"IPv6 last prefix one address past the end", true, 64, 5, "2001:db8::", "2001:db8:0:3:ffff:ffff:ffff:fffe",
         nullptr, {{0, 0, "2001:db8::", 64, 3, 1, U::UNIQUE}}},
        {"IPv6 prefix covering a skip range", true, 64, 3, "2001:db8::", "2001:db8:ffff::", "2001:db8:0:1::8",
         {{0, 0, "2001:db8::", 64, 1, 1, U::UNIQUE}, {0, 0, "2001:db8:0:2::", 64, 2, 1, U::UNIQUE}}},
        {"IPv6 /1 in the default range", true, 1, 5, "2000::", "3ffe::", nullptr, {}},
    };
    for (const RangeEdgeRow& row : rows) {
        SCOPED_TRACE(row.name);
        ClearCreationOrder();
        m_generator.SetGenData(new CWizRouteGenData());
        // Start and end length are the same, so each row serves one prefix length.
        CRouteGenParams* params = MakeRangeParams(row.ipv6, row.count, row.length, row.length, row.start, row.end);
        AddPorts(m_generator, {1});
        params->InitWizRouteGeneratorParams(&m_generator);
        m_assignment.reset(m_wizard->CreateRouteAssignment(&m_generator, params));
        // The casts rely on the wizard making the assignment that matches the row's address
        // family; the skip is added after creation and before generation.
        if (row.skip && row.ipv6)
            static_cast<CWizRouteAssignmentIpv6*>(m_assignment.get())->AddSkipRange(Ip6(row.skip), Ip6(row.skip));
        else if (row.skip)
            static_cast<CWizRouteAssignmentIpv4*>(m_assignment.get())->AddSkipRange(Ip(row.skip), Ip(row.skip));
        m_generator.GenerateRoutes();
        EXPECT_EQ(CollectBlocks(m_generator), row.expected);
    }
}

// Running out of addresses: the run that passes the top of the space is cut
// short without the wrapped flag; the assignment must treat that as
// exhaustion, so the second port and the shorter prefix length do not start
// again inside addresses already handed out.
TEST_F(AssignmentTest, ExhaustionAtTheTopNeverOverlaps)
{
    // 16 addresses, fff0 to ffff, against 100 requested /127 and /128 routes over two ports, so
    // the addresses run out.
    auto* params = MakeParams<CIpv6RouteGenParams>(100, 127);
    params->SetPrefixLengthEnd(128);
    params->SetPrefixLengthDistType(CRouteGenParams::LINEAR);
    params->SetIpAddrStart(Ip6("ffff:ffff:ffff:ffff:ffff:ffff:ffff:fff0"));
    params->SetIpAddrEnd(Ip6("ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff"));
    Generate({1, 1}, params);
    const std::vector<GenBlock> blocks = CollectBlocks(m_generator);
    ASSERT_FALSE(blocks.empty());
    std::vector<std::pair<CIpv6Address, CIpv6Address>> spans;
    for (const GenBlock& b : blocks) {
        EXPECT_EQ(b.prefixLength, 128) << "nothing shorter is served after exhaustion";
        const CIpv6Address first = Ip6(b.address);
        // For /128 routes one address apart, a block covers first to first + count - 1.
        spans.emplace_back(first, first + (b.count - 1u));
    }
    std::sort(spans.begin(), spans.end());
    for (size_t i = 1; i < spans.size(); ++i)
        EXPECT_LT(spans[i - 1].second, spans[i].first) << "overlapping routes";
    uint64_t total = 0;
    for (const GenBlock& b : blocks)
        total += b.count;
    // No more routes than the 16 addresses in the range.
    EXPECT_LE(total, 16u);
}

} // namespace zel::kelvane::test

namespace zel::kelvane::test {

namespace {

/// One prefix handed out, as a 128-bit span (IPv4 in the low 32 bits).
struct Span {
    CIpv6Address first;
    CIpv6Address last;
    int prefixLength;
    // Orders by first, then last address, so sorted spans can be checked pairwise for overlap.
    bool operator<(const Span& o) const { return first < o.first || (first == o.first && last < o.last); }
};

struct CheckConfig {
    const char* name;
    bool ipv6;
    // Prefix length distribution type; start and end are the range of prefix lengths.
    uint8_t kind;
    uint8_t start;
    uint8_t end;
    uint32_t count;
    double dupPercent;
    const char* rangeStart;
    const char* rangeEnd;
    std::vector<uint32_t> routers;
    // 1 means no increment; any other value turns increments on.
    uint32_t increment;
    bool multipleBlocks;
    const char* extraSkipStart; // a wizard's own exclusion, or null
    const char* extraSkipEnd;
    // Whether the run is expected to fall short of the requested counts.
    bool exhausts;
};

CIpv6Address Wide(const std::string& text, bool ipv6)
{
    if (ipv6)
        return Ip6(text);
    // IPv4 goes into the low 32 bits so both families share the 128-bit comparisons.
    return CIpv6Address(0, Ip(text).ToU32());
}

} // namespace

// An independent check of whole runs: every prefix lies inside the usable
// range and outside every skip range, its last address too, no two
// handed-out prefixes overlap,
// every secondary copy matches a primary one, and the counts add up to what
// the prefix route counts asked for, or fall short only where the addresses
// ran out (and then no shorter prefix length is served).
TEST_F(AssignmentTest, IndependentCheckOfGeneratedBlocks)
{
    using P = CRouteGenParams;
    const std::vector<CheckConfig> configs = {
        {"ipv4 internet", false, P::INTERNET, 24, 24, 5000, 10, "1.0.0.0", "223.255.255.255", {1, 2, 3}, 1, false,
         nullptr, nullptr, false},
        {"ipv4 linear narrow with increment", false, P::LINEAR, 20, 28, 300, 20, "10.0.0.0", "10.15.255.255", {2, 2}, 3,
         true, nullptr, nullptr, false},
        {"ipv4 wizard exclusion", false, P::FIXED, 24, 24, 600, 50, "10.0.0.0", "10.255.255.255", {1, 1, 1}, 1, true,
         "10.0.1.128", "10.0.2.5", false},
        {"ipv4 exhaustion", false, P::LINEAR, 29, 30, 200, 10, "10.0.0.0", "10.0.0.255", {1, 2}, 1, false, nullptr,
         nullptr, true},
        {"ipv6 internet", true, P::INTERNET, 64, 64, 3000, 30, "2000::", "3ffe::", {2, 1}, 1, false, nullptr, nullptr,
         false},
        {"ipv6 exhaustion", true, P::EXPONENTIAL, 120, 124, 4000, 0, "2001:db8::", "2001:db8::ffff", {3}, 1, false,
         nullptr, nullptr, true},
    };
    for (const CheckConfig& c : configs) {
        SCOPED_TRACE(c.name);
        m_generator.SetGenData(new CWizRouteGenData());
        CRouteGenParams* params = MakeRangeParams(c.ipv6, c.count, c.start, c.end, c.rangeStart, c.rangeEnd);
        params->SetPrefixLengthDistType(c.kind);
        params->SetDuplicationPercentage(c.dupPercent);
        params->SetUseIpAddrIncrement(c.increment != 1);
        params->SetIpAddrIncrement(c.increment);
        params->SetCreateMultipleRouteBlocks(c.multipleBlocks);
        // 7 routes per block, which applies only where multiple blocks are on.
        params->SetRoutesPerBlock(7);

        AddPorts(m_generator, c.routers);
        params->InitWizRouteGeneratorParams(&m_generator);
        m_assignment.reset(m_wizard->CreateRouteAssignment(&m_generator, params));
        std::vector<Span> skips;
        // Only an IPv4 config has an extra exclusion, so the IPv4 cast holds for every row that
        // reaches it.
        if (c.extraSkipStart)
            static_cast<CWizRouteAssignmentIpv4*>(m_assignment.get())->AddSkipRange(Ip(c.extraSkipStart), Ip(c.extraSkipEnd));
        // Skip ranges are read after the wizard's exclusion is added, so the check covers that
        // exclusion too.
        if (c.ipv6) {
            for (const auto& r : static_cast<CWizRouteAssignmentIpv6*>(m_assignment.get())->GetSkipRanges())
                skips.push_back({r.m_start, r.m_end, 0});
        } else {
            for (const auto& r : static_cast<CWizRouteAssignmentIpv4*>(m_assignment.get())->GetSkipRanges())
                skips.push_back({CIpv6Address(0, r.m_start.ToU32()), CIpv6Address(0, r.m_end.ToU32()), 0});
        }
        m_generator.GenerateRoutes();

        // The requested counts per prefix length are computed again from the same generator and
        // parameters, indexed by length - 1.
        CRouteTopologyRouteParamsPrefixRouteCounts asked(&m_generator, params);
        asked.CalcPrefixRouteCounts();
        const size_t max = asked.GetRouteCounts().size();
        std::vector<uint64_t> made(max, 0), primary(max, 0), secondary(max, 0);
        std::vector<Span> owned;
        std::multiset<std::pair<CIpv6Address, int>> primaries, secondaries;
        const int bits = c.ipv6 ? 128 : 32;
        for (const GenBlock& b : CollectBlocks(m_generator)) {
            // A prefix of length L spans 2^(bits - L) addresses, and the step multiplies this by
            // repeated addition: a /24 with step 3 lies 3 x 256 addresses from the next route.
            const CIpv6Address size = CIpv6Address(0, 1) << static_cast<uint32_t>(bits - b.prefixLength);
            CIpv6Address distance;
            for (uint32_t s = 0; s < b.step; ++s)
                distance += size;
            CIpv6Address first = Wide(b.address, c.ipv6);
            for (uint32_t k = 0; k < b.count; ++k, first += distance) {
                const Span span{first, first + size - 1u, b.prefixLength};
                for (const Span& skip : skips)
                    ASSERT_FALSE(skip.first <= span.last && first <= skip.last) << b << " reaches into a skip range";
                // A secondary copy reuses a primary's address, so it is not counted as owned
                // space.
                if (b.usage == CWizRouteGenRouteData::SECONDARY) {
                    secondaries.insert({first, b.prefixLength});
                    continue;
                }
                owned.push_back(span);
                if (b.usage == CWizRouteGenRouteData::PRIMARY)
                    primaries.insert({first, b.prefixLength});
            }
            const size_t i = static_cast<size_t>(b.prefixLength - 1);
            (b.usage == CWizRouteGenRouteData::SECONDARY ? secondary : made)[i] += b.count;
            if (b.usage == CWizRouteGenRouteData::PRIMARY)
                primary[i] += b.count;
        }
        std::sort(owned.begin(), owned.end());
        for (size_t i = 1; i < owned.size(); ++i)
            ASSERT_LT(owned[i - 1].last, owned[i].first) << "overlapping prefixes";
        // Each secondary must match a primary by first address and length, with equal
        // multiplicity.
        EXPECT_EQ(primaries, secondaries);

        bool shortfall = false;
        // Walks from the longest prefix length down; once a length falls short of its request,
        // every shorter length must be empty.
        for (size_t i = max; i-- > 0;) {
            if (shortfall) {
                EXPECT_EQ(made[i], 0u) << "/" << i + 1 << " served after the addresses ran out";
                continue;
            }
            EXPECT_LE(made[i], asked.GetRouteCounts()[i]);
            if (made[i] < asked.GetRouteCounts()[i]) {
                shortfall = true;
                continue;
            }
            // Duplicate counts are checked only for fully served lengths, where the primaries must
            // equal what was asked.
            EXPECT_EQ(primary[i], asked.GetDupRouteCounts()[i]) << "/" << i + 1;
        }
        // A shortfall must appear in exactly the configs marked to exhaust.
        EXPECT_EQ(shortfall, c.exhausts);
    }
}

} // namespace zel::kelvane::test
