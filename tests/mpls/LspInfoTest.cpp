// The LSP information records: every field starts at zero, equality covers every field.
#include <gtest/gtest.h>

#include <cstring>
#include <new>

#include "mpls/LspInfo.h"

namespace zel::kelvane::test {

using namespace ngc_1_bll;

template <class T>
class LspInfoElement : public testing::Test {};

using Elements = testing::Types<LspInfoIpv6Prefix_t, LspInfoIpv6Host_t, LspInfoIpv4Prefix_t, LspInfoIpv4Host_t,
                                LspInfoVc_t, LspInfoRsvp_t, LspInfoVpls_t, LspInfoVpnIpv4_t, LspInfoVpnIpv6_t>;
TYPED_TEST_SUITE(LspInfoElement, Elements);

// Catches a field without an initial value: built over stale memory, two
// elements of the same values would then differ.
TYPED_TEST(LspInfoElement, StartsAtZeroOverStaleMemory)
{
    alignas(TypeParam) unsigned char stale[sizeof(TypeParam)];
    std::memset(stale, 0xA5, sizeof stale);
    auto* element = new (stale) TypeParam;
    EXPECT_TRUE(*element == TypeParam{});
    element->~TypeParam();
}

// Catches equality that skips a byte array.
TEST(LspInfo, EqualityReadsTheByteArraysToTheLastByte)
{
    LspInfoVpls_t a;
    LspInfoVpls_t b;
    b.routeTargetData[7] = 1;
    EXPECT_FALSE(a == b);
    LspInfoVpnIpv6_t c;
    LspInfoVpnIpv6_t d;
    d.skip[15] = 1;
    EXPECT_FALSE(c == d);
}

// Catches a new record whose kind reads as one that was written.
TEST(LspInfo, NewRecordHasNoKindAndNoElements)
{
    const LspInfo_t info;
    EXPECT_EQ(static_cast<int>(info.lspType), 10);
    EXPECT_TRUE(info.lspInfoIpv4Prefix.empty() && info.lspInfoVpls.empty() && info.lspInfoVpnIpv6.empty());
}

} // namespace zel::kelvane::test
