/*
 * Tests for the per-prefix-length route counts. A table of cases sets an IPv4 parameter object's
 * distribution kind, prefix range, count, duplication and custom shares. Each case runs
 * CalcPrefixRouteCounts and compares the non-zero counts for each prefix length and the number of
 * capacity warnings. Another test runs the internet distribution on IPv6 and checks the total and
 * that no object is left behind. A third test feeds a 128-entry distribution to an IPv4 counter
 * and expects an error and no routes. Every parameter object comes from ObjectTest::Make, so
 * TearDown deletes it.
 */
#include "routegen/RouteTopologyRouteParamsPrefixRouteCounts.h"

#include <gtest/gtest.h>

#include <map>
#include <numeric>

#include "RouteGenTestSupport.h"
#include "framework/Logger.h"
#include "framework/LoggerForTest.h"
#include "framework/ScriptableForTest.h"
#include "routegen/Ipv4RouteGenParams.h"
#include "routegen/Ipv6RouteGenParams.h"

namespace zel::kelvane::test {

using namespace zel::framework;

namespace {

using Counts = std::map<int, uint32_t>; // prefix length -> count, non-zero only

// routes and dups are expected non-zero counts keyed by prefix length; warnings is how many
// WARNING texts must be logged.
struct CountCase {
    const char* name;
    uint8_t kind;
    uint8_t start;
    uint8_t end;
    uint32_t count;
    double dupPercent;
    bool noAggregation;
    std::vector<std::pair<int, double>> custom; // prefix length -> share
    Counts routes;
    Counts dups;
    int warnings;
};

const char* const WARNING = "Route Wizard Warning: Unable to create all routes specified. Distribution of routes per "
                            "prefix may need to be changed.";

// Index i becomes prefix length i + 1, and zeros are dropped: {0, 3, 0} gives {2: 3}.
Counts NonZero(const std::vector<uint32_t>& v)
{
    Counts out;
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i])
            out[static_cast<int>(i + 1)] = v[i];
    return out;
}

class PrefixRouteCountsTest : public ObjectTest {
protected:
    template <class T>
    T* MakeParams()
    {
        return Make<T>();
    }
};

} // namespace

// The counts per prefix length for every kind, with the capacity limits, the
// remainder placement and the duplicates; a wrong rounding or remainder target
// changes the numbers.
TEST_F(PrefixRouteCountsTest, CountsByKind)
{
    using P = CRouteGenParams;
    // Sample arithmetic: "fixed" puts all 1000 routes at /24 with 10 percent, or 100, duplicated.
    // "exponential remainder" splits 100 into 12 + 25 + 63. With shares of 100 and 60, "custom
    // above 100 percent" still totals 10 (4 + 6), and 50 percent duplication gives 2 and 3.
    const std::vector<CountCase> cases = {
        {"fixed", P::FIXED, 8, 24, 1000, 10, false, {}, {{24, 1000}}, {{24, 100}}, 0},
        {"fixed capacity no aggregation", P::FIXED, 8, 8, 1000, 0, true, {}, {{8, 127}}, {}, 0},
        {"linear spreads to longest", P::LINEAR, 20, 24, 7, 0, false, {}, {{20, 1}, {21, 1}, {22, 1}, {23, 2}, {24, 2}},
         {}, 0},
        {"linear reversed", P::LINEAR, 25, 24, 7, 0, false, {}, {}, {}, 0},
        {"linear capacity", P::LINEAR, 1, 2, 10, 0, false, {}, {{1, 1}, {2, 2}}, {}, 1},
        {"exponential remainder", P::EXPONENTIAL, 22, 24, 100, 0, false, {}, {{22, 12}, {23, 25}, {24, 63}}, {}, 0},
        {"exponential single", P::EXPONENTIAL, 24, 24, 10, 100, false, {}, {{24, 10}}, {{24, 10}}, 0},
        {"exponential rounds to zero stays in range", P::EXPONENTIAL, 20, 24, 1, 0, false, {}, {{24, 1}}, {}, 0},
        {"exponential capacity", P::EXPONENTIAL, 2, 4, 100, 0, false, {}, {{2, 1}, {3, 2}, {4, 7}}, {}, 1},
        {"custom single", P::CUSTOM, 24, 24, 300, 0, false, {{24, 100}}, {{24, 300}}, {}, 0},
        {"custom tie to shorter", P::CUSTOM, 24, 24, 3, 0, false, {{16, 50}, {24, 50}}, {{16, 2}, {24, 1}}, {}, 0},
        {"custom all zero goes to end", P::CUSTOM, 20, 22, 5, 0, false, {}, {{22, 5}}, {}, 0},
        {"custom rounds to zero goes to longest share", P::CUSTOM, 24, 24, 1, 0, false, {{16, 50}, {20, 50}},
         {{20, 1}}, {}, 0},
        {"custom above 100 percent keeps the total", P::CUSTOM, 24, 24, 10, 50, false, {{16, 100}, {24, 60}},
         {{16, 4}, {24, 6}}, {{16, 2}, {24, 3}}, 0},
        {"custom capacity", P::CUSTOM, 24, 24, 10, 0, false, {{2, 100}}, {{2, 3}}, {}, 1},
    };
    // Each case gets a fresh IPv4 parameter object, and SCOPED_TRACE names the failing case.
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto* params = MakeParams<CIpv4RouteGenParams>();
        params->SetPrefixLengthDistType(c.kind);
        params->SetPrefixLengthStart(c.start);
        params->SetPrefixLengthEnd(c.end);
        params->SetCount(c.count);
        params->SetDuplicationPercentage(c.dupPercent);
        params->SetDisableRouteAggregation(c.noAggregation);
        // Distribution entry len - 1 holds prefix length len, matching NonZero.
        for (auto [len, share] : c.custom)
            params->GetPrefixLengthDist().SetAt(static_cast<size_t>(len - 1), share);

        // The capture exists before the calculation, so warnings logged during it are counted.
        LogCaptureForTest capture;
        CRouteTopologyRouteParamsPrefixRouteCounts counts(nullptr, params);
        counts.CalcPrefixRouteCounts();
        // Both arrays keep all 32 IPv4 entries even when no routes are made, as in "linear
        // reversed".
        ASSERT_EQ(counts.GetRouteCounts().size(), 32u);
        ASSERT_EQ(counts.GetDupRouteCounts().size(), 32u);
        EXPECT_EQ(NonZero(counts.GetRouteCounts()), c.routes);
        EXPECT_EQ(NonZero(counts.GetDupRouteCounts()), c.dups);
        EXPECT_EQ(capture.Texts("kelvane", LOG_WARN).size(), static_cast<size_t>(c.warnings));
        for (const std::string& t : capture.Texts("kelvane", LOG_WARN))
            EXPECT_EQ(t, WARNING);
        // No prefix length may have more duplicates than routes.
        for (size_t i = 0; i < 32; ++i)
            EXPECT_LE(counts.GetDupRouteCounts()[i], counts.GetRouteCounts()[i]);
    }
}

// The internet distribution goes through the temporary command: its counts
// add up to the request, the /24 share dominates and the command is gone.
TEST_F(PrefixRouteCountsTest, InternetAddsUpAndDeletesItsCommand)
{
    auto* v6 = MakeParams<CIpv6RouteGenParams>();
    v6->SetPrefixLengthDistType(CRouteGenParams::INTERNET);
    v6->SetCount(1000000);
    v6->SetDuplicationPercentage(100);
    // The handle count is taken before the calculation; an equal count after the purge shows the
    // temporary command was deleted.
    const size_t before = CHandleRegistryForTest::Count();
    CRouteTopologyRouteParamsPrefixRouteCounts counts(nullptr, v6);
    counts.CalcPrefixRouteCounts();
    // Objects marked for deletion leave the registry only when purged.
    CScriptable::PurgeDeleted();
    EXPECT_EQ(CHandleRegistryForTest::Count(), before);
    const auto& r = counts.GetRouteCounts();
    ASSERT_EQ(r.size(), 128u);
    // The uint64_t start value makes the sum 64-bit, so the 128 counts cannot wrap.
    EXPECT_EQ(std::accumulate(r.begin(), r.end(), uint64_t{0}), 1000000u);
    // Index 63 is prefix length 64, which must hold between 500000 and 500015 of the million
    // routes.
    EXPECT_GE(r[63], 500000u);
    EXPECT_LE(r[63], 500015u);
    // With 100 percent duplication, every length's duplicate count equals its route count.
    EXPECT_EQ(counts.GetDupRouteCounts(), r);
    EXPECT_EQ(counts.GetMaxUsedPrefixLength(), 114);
}

// A distribution of the wrong length is refused with an error and no routes.
TEST_F(PrefixRouteCountsTest, WrongLengthDistributionGivesNoRoutes)
{
    // This local subclass only exposes the protected custom calculation so it can be called
    // directly.
    class CCounts : public CRouteTopologyRouteParamsPrefixRouteCounts {
    public:
        using CRouteTopologyRouteParamsPrefixRouteCounts::CRouteTopologyRouteParamsPrefixRouteCounts;
        using CRouteTopologyRouteParamsPrefixRouteCounts::CalcCustomPrefixRouteCounts;
    };
    auto* v4 = MakeParams<CIpv4RouteGenParams>();
    // The IPv6 object serves only as the source of a 128-entry distribution.
    auto* holder = MakeParams<CIpv6RouteGenParams>();
    v4->SetCount(10);
    LogCaptureForTest capture;
    CCounts counts(nullptr, v4);
    counts.CalcCustomPrefixRouteCounts(holder->GetPrefixLengthDist()); // 128 shares for IPv4
    EXPECT_EQ(capture.Texts("kelvane", LOG_ERROR),
              std::vector<std::string>{"Route Wizard Error: Prefix length distribution array is incorrect length."});
    // A maximum used prefix length of 0 shows no routes were placed.
    EXPECT_EQ(counts.GetMaxUsedPrefixLength(), 0);
}

} // namespace zel::kelvane::test
