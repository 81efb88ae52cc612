/*
 * Tests how route-gen parameters fill a prefix-length share vector and describe their routes. The
 * fixture keeps one distribution command whose collection every fill writes into, and `Dist`
 * returns that collection's values, so each case also checks that a fill clears what the previous
 * one left. The cases cover the FIXED, LINEAR, EXPONENTIAL, INTERNET and CUSTOM kinds for both
 * families, filling an object's own collection, and a route description that comes from an
 * attribute child or falls back to the family's text.
 */
#include "routegen/RouteGenParams.h"

#include <gtest/gtest.h>

#include "RouteGenTestSupport.h"

#include <cmath>

#include "frame/MetaClassBuilder.h"
#include "routegen/Ipv4RouteGenParams.h"
#include "routegen/Ipv6RouteGenParams.h"
#include "routegen/RouteGenRouteAttrParams.h"
#include "routegen/RouteGenGetPrefixLengthDistCommand.h"

namespace zel::kelvane::test {

using namespace zel::framework;

namespace {

/// A route-attribute child with a settable description.
class CTestRouteAttrParams : public CRouteGenRouteAttrParams {
    KELVANE_DECLARE_META_CLASS_WITH_ID(0x06FFD000, TestRouteAttrParams)
    std::string m_text;
    // An empty `m_text` is what lets the description fall back to the family text in
    // `RouteDescription`.
    std::string GetRouteDescription() override { return m_text; }

protected:
    CTestRouteAttrParams() = default;
};

constexpr ClassDef s_attrDef{
    .cls = {.baseClass = "RouteGenRouteAttrParams"},
};

} // namespace

KELVANE_DEFINE_META_CLASS(CTestRouteAttrParams, CRouteGenRouteAttrParams, s_attrDef)

namespace {

class RouteGenParamsTest : public ObjectTest {
protected:
    // Reuses `m_out`'s collection on every call, so a fill that did not clear first would leave
    // the previous case's shares in the result.
    std::vector<double> Dist(CRouteGenParams& params)
    {
        CollectionProperty<double>& out = m_out->GetPrefixLengthDist();
        params.FillPrefixLengthDist(out);
        return out.GetValues();
    }

    // Created once per test, so every `Dist` call within that test writes into the same
    // collection.
    CRouteGenGetPrefixLengthDistCommand* m_out = Make<CRouteGenGetPrefixLengthDistCommand>();
};

// Indexes are prefix length minus one, so `{23, 100.0}` stands for /24; entries that are not
// listed stay zero.
std::vector<double> Expected(size_t size, std::initializer_list<std::pair<size_t, double>> nonZero)
{
    std::vector<double> v(size, 0.0);
    for (auto [i, x] : nonZero)
        v[i] = x;
    return v;
}

// `start` and `end` are prefix lengths, not indexes; `expected` has 32 entries for IPv4 and 128
// for IPv6.
struct DistCase {
    const char* name;
    bool ipv6;
    uint8_t kind;
    uint8_t start;
    uint8_t end;
    std::vector<double> expected;
};

} // namespace

// Each kind fills exactly the family's number of shares at the right indexes;
// a wrong index (prefix length vs. index) or a missing clear shows here.
TEST_F(RouteGenParamsTest, FillPrefixLengthDistByKind)
{
    // LINEAR over 20–24 covers 5 lengths, so each gets 100 / 5 = 20 at indexes 19 to 23.
    // EXPONENTIAL over 22–24 gives 1.0 to /24 and each shorter length a hundredth of the next
    // (0.01, 0.0001). A reversed range gives all zeros.
    const std::vector<DistCase> cases = {
        {"fixed v4 ignores range", false, CRouteGenParams::FIXED, 8, 12, Expected(32, {{23, 100.0}})},
        {"fixed v6 is /24 too", true, CRouteGenParams::FIXED, 64, 64, Expected(128, {{23, 100.0}})},
        {"linear 20-24", false, CRouteGenParams::LINEAR, 20, 24,
         Expected(32, {{19, 20.0}, {20, 20.0}, {21, 20.0}, {22, 20.0}, {23, 20.0}})},
        {"linear single", false, CRouteGenParams::LINEAR, 24, 24, Expected(32, {{23, 100.0}})},
        {"linear reversed", false, CRouteGenParams::LINEAR, 25, 24, Expected(32, {})},
        {"exponential 22-24", false, CRouteGenParams::EXPONENTIAL, 22, 24,
         Expected(32, {{21, 0.0001}, {22, 0.01}, {23, 1.0}})},
        {"exponential reversed", true, CRouteGenParams::EXPONENTIAL, 65, 64, Expected(128, {})},
    };
    for (const DistCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both operands are cast to the common base because the two branches of the conditional
        // must have one type.
        CRouteGenParams* params = c.ipv6 ? static_cast<CRouteGenParams*>(Make<CIpv6RouteGenParams>())
                                         : static_cast<CRouteGenParams*>(Make<CIpv4RouteGenParams>());
        params->SetPrefixLengthDistType(c.kind);
        // The range setters are called through the family types, so the object's real type picks
        // which ones are used.
        if (auto* v4 = dynamic_cast<CIpv4RouteGenParams*>(params)) {
            v4->SetPrefixLengthStart(c.start);
            v4->SetPrefixLengthEnd(c.end);
        } else {
            auto* v6 = dynamic_cast<CIpv6RouteGenParams*>(params);
            v6->SetPrefixLengthStart(c.start);
            v6->SetPrefixLengthEnd(c.end);
        }
        const std::vector<double> got = Dist(*params);
        // The sizes are checked first so that the loop below never indexes past the shorter
        // vector.
        ASSERT_EQ(got.size(), c.expected.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_DOUBLE_EQ(got[i], c.expected[i]) << "index " << i;
    }
}

// The internet tables are constant data to the bit: four IPv4 entries sit one
// unit in the last place below the nearest double of their decimal value.
TEST_F(RouteGenParamsTest, InternetTablesExactToTheBit)
{
    auto* v4 = Make<CIpv4RouteGenParams>();
    v4->SetPrefixLengthDistType(CRouteGenParams::INTERNET);
    const std::vector<double> d4 = Dist(*v4);
    ASSERT_EQ(d4.size(), 32u);
    // These entries are compared with `EXPECT_EQ`, so they must match the nearest double of the
    // decimal literal bit for bit.
    const std::pair<int, double> exact[] = {{8, 0.02},  {10, 0.01}, {11, 0.01}, {12, 0.03}, {13, 0.08}, {15, 0.36},
                                            {16, 6.38}, {17, 1.2},  {18, 2.19}, {20, 5.42}, {21, 4.32}, {22, 6.35},
                                            {23, 8.06}, {24, 55.52}, {26, 0.51}, {27, 0.42}, {28, 0.42}, {29, 0.36},
                                            {30, 0.76}, {31, 0.0}};
    for (auto [len, v] : exact)
        EXPECT_EQ(d4[static_cast<size_t>(len - 1)], v) << "/" << len;
    // For a positive `v`, `std::nextafter(v, 0.0)` is the double one unit in the last place below
    // `v`.
    for (auto [len, v] : std::initializer_list<std::pair<int, double>>{{14, 0.23}, {19, 6.33}, {25, 0.46}, {32, 0.56}})
        EXPECT_EQ(d4[static_cast<size_t>(len - 1)], std::nextafter(v, 0.0)) << "/" << len;
    for (int len : {1, 2, 3, 4, 5, 6, 7, 9})
        EXPECT_EQ(d4[static_cast<size_t>(len - 1)], 0.0);

    auto* v6 = Make<CIpv6RouteGenParams>();
    v6->SetPrefixLengthDistType(CRouteGenParams::INTERNET);
    const std::vector<double> d6 = Dist(*v6);
    ASSERT_EQ(d6.size(), 128u);
    EXPECT_EQ(d6[63], 50.0);
    EXPECT_EQ(d6[103], 1.5);
    // The sum uses `EXPECT_DOUBLE_EQ` because adding 128 shares can round away from exactly 100.0.
    double sum = 0;
    for (double x : d6)
        sum += x;
    EXPECT_DOUBLE_EQ(sum, 100.0);
}

// CUSTOM copies the object's own shares; filling the object's own collection
// clears it first, so the copy must not read stale values.
TEST_F(RouteGenParamsTest, CustomCopiesOwnSharesAndSelfFillYieldsZeros)
{
    auto* v4 = Make<CIpv4RouteGenParams>();
    ASSERT_EQ(v4->GetConstPrefixLengthDist().Count(), 32u) << "a new object holds 32 zero shares";
    v4->SetPrefixLengthDistType(CRouteGenParams::CUSTOM);
    v4->GetPrefixLengthDist().SetAt(0, 30.0);
    v4->GetPrefixLengthDist().SetAt(31, 70.0);
    EXPECT_EQ(Dist(*v4), Expected(32, {{0, 30.0}, {31, 70.0}}));

    // Because the fill clears its target before CUSTOM copies the object's own shares, the copy
    // reads zeros and the result is all zero.
    v4->FillPrefixLengthDist(v4->GetPrefixLengthDist());
    EXPECT_EQ(v4->GetConstPrefixLengthDist().GetValues(), Expected(32, {}));
    EXPECT_EQ(Make<CIpv6RouteGenParams>()->GetConstPrefixLengthDist().Count(), 128u);
}

// The description falls back to the family text when the child has none, and
// an orphan attribute object describes nothing.
TEST_F(RouteGenParamsTest, RouteDescription)
{
    auto* v6 = Make<CIpv6RouteGenParams>();
    EXPECT_EQ(v6->GetRouteDescription(), "IPv6 Routes");
    auto* attr = Make<CTestRouteAttrParams>(v6);
    EXPECT_EQ(CRouteGenRouteAttrParams::GetFromRouteGenParams(v6), attr);
    EXPECT_EQ(attr->GetRouteGenParams(), v6);
    EXPECT_EQ(v6->GetRouteDescription(), "IPv6 Routes");
    attr->m_text = "BGP Routes";
    EXPECT_EQ(v6->GetRouteDescription(), "BGP Routes");
    // The qualified call skips the override and reaches the base version, which still yields the
    // parent's family text.
    EXPECT_EQ(attr->CRouteGenRouteAttrParams::GetRouteDescription(), "IPv6 Routes");

    auto* orphan = Make<CTestRouteAttrParams>();
    // With no parent parameters, the base description is empty.
    EXPECT_EQ(orphan->CRouteGenRouteAttrParams::GetRouteDescription(), "");
    EXPECT_EQ(orphan->GetRouteGenParams(), nullptr);
    EXPECT_EQ(CRouteGenRouteAttrParams::GetFromRouteGenParams(nullptr), nullptr);
}

} // namespace zel::kelvane::test
