/*
 * Checks that CValueRangeUnion keeps its ranges sorted, disjoint and merged with any neighbour
 * they overlap or touch, for IPv4, IPv6 and plain uint32_t values. Held renders the set in
 * iteration order as start-end text. A table of insert sequences gives the expected text, one IPv6
 * case checks the top address, and a seeded random run compares each insert with ReferenceInsert,
 * a plain linear merge over a sorted vector.
 */
#include "frame/ValueRangeUnion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "AddressText.h"
#include "RowName.h"
#include "common/IpAddress.h"
#include "common/Ipv6Address.h"

namespace zel::kelvane::test {

using common::CIpAddress;
using common::CIpv6Address;
using zel::test::Ip;
using IpRange = CValueRange<CIpAddress>;

namespace {

struct Texts {
    const char* start;
    const char* end;
};

template <class Union>
std::vector<std::string> Held(const Union& set)
{
    std::vector<std::string> out;
    for (const auto& r : set)
        out.push_back(r.m_start.ToString() + "-" + r.m_end.ToString());
    return out;
}

// The ranges in inserted are applied in order; held is the expected set as Held prints it.
struct InsertRow {
    const char* name;
    std::initializer_list<Texts> inserted;
    std::vector<std::string> held;
};

const InsertRow INSERT_ROWS[] = {
    {"TouchingMerge", {{"5.0.0.10", "5.0.0.20"}, {"5.0.0.0", "5.0.0.9"}}, {"5.0.0.0-5.0.0.20"}},
    {"OverlapMerges", {{"1.0.0.0", "1.0.0.10"}, {"1.0.0.5", "1.0.0.20"}}, {"1.0.0.0-1.0.0.20"}},
    {"ContainedRangesAreAbsorbed",
     {{"2.0.0.0", "2.0.0.1"}, {"3.0.0.0", "3.0.0.1"}, {"1.0.0.0", "9.255.255.255"}},
     {"1.0.0.0-9.255.255.255"}},
    {"InsideARangeToTheTop", {{"100.0.0.0", "255.255.255.255"}, {"200.0.0.0", "200.0.0.5"}},
     {"100.0.0.0-255.255.255.255"}},
    {"RangeToTheTopSwallowsLaterStarts", {{"200.0.0.0", "200.0.0.5"}, {"100.0.0.0", "255.255.255.255"}},
     {"100.0.0.0-255.255.255.255"}},
    {"TouchingARangeToTheTopFromBelow", {{"10.0.0.0", "255.255.255.255"}, {"5.0.0.0", "9.255.255.255"}},
     {"5.0.0.0-255.255.255.255"}},
    {"EqualRangeChangesNothing", {{"1.0.0.1", "1.0.0.2"}, {"1.0.0.1", "1.0.0.2"}}, {"1.0.0.1-1.0.0.2"}},
    {"SameStartKeepsTheHigherEnd", {{"1.0.0.1", "1.0.0.5"}, {"1.0.0.1", "1.0.0.3"}}, {"1.0.0.1-1.0.0.5"}},
    {"AGapOfOneStaysApartInOrder",
     {{"9.0.0.0", "9.0.0.1"}, {"1.0.0.1", "1.0.0.2"}, {"1.0.0.4", "1.0.0.5"}},
     {"1.0.0.1-1.0.0.2", "1.0.0.4-1.0.0.5", "9.0.0.0-9.0.0.1"}},
    {"BridgeJoinsBothNeighbours",
     {{"1.0.0.1", "1.0.0.2"}, {"1.0.0.6", "1.0.0.7"}, {"1.0.0.3", "1.0.0.5"}},
     {"1.0.0.1-1.0.0.7"}},
    {"ReservedRangesOfAnAssignment",
     {{"0.0.0.0", "0.255.255.255"}, {"127.0.0.0", "127.255.255.255"}, {"224.0.0.0", "239.255.255.255"},
      {"0.0.0.0", "0.255.255.255"}, {"224.0.0.0", "255.255.255.255"}},
     {"0.0.0.0-0.255.255.255", "127.0.0.0-127.255.255.255", "224.0.0.0-255.255.255.255"}},
    {"ReversedRangeIsStoredAsGiven", {{"9.0.0.0", "3.0.0.0"}}, {"9.0.0.0-3.0.0.0"}},
};

void PrintTo(const InsertRow& r, std::ostream* os) { *os << r.name; }

class ValueRangeUnionInsertTest : public ::testing::TestWithParam<InsertRow> {};

// Catches a merge that misses a touching neighbour, a lost range, a range out
// of order, and a wrap of the top address's end plus one to 0.
TEST_P(ValueRangeUnionInsertTest, KeepsRangesSortedAndMerged)
{
    CValueRangeUnion<IpRange> set;
    for (const Texts& t : GetParam().inserted)
        set.Insert(IpRange(Ip(t.start), Ip(t.end)));
    EXPECT_EQ(Held(set), GetParam().held);
    EXPECT_EQ(set.Size(), GetParam().held.size());
}

INSTANTIATE_TEST_SUITE_P(Table, ValueRangeUnionInsertTest, ::testing::ValuesIn(INSERT_ROWS), zel::test::RowName);

// Catches an IPv6 top bound taken from the low half only.
TEST(ValueRangeUnion, Ipv6RangeToAllOnesTouchesLaterStarts)
{
    const CIpv6Address ones(~uint64_t{0}, ~uint64_t{0});
    CValueRangeUnion<CValueRange<CIpv6Address>> set;
    // The first range crosses from the low half's all-ones value into the high half, and the
    // second starts one past its end, so the two join as one range ending at 0:0:0:2::. The range
    // from 5 to all ones then absorbs the one at 7.
    set.Insert(CIpv6Address(0, ~uint64_t{0}), CIpv6Address(1, 0));
    set.Insert(CIpv6Address(1, 1), CIpv6Address(2, 0));
    set.Insert(CIpv6Address(5, 0), ones);
    set.Insert(CIpv6Address(7, 0), CIpv6Address(7, 9));
    EXPECT_EQ(Held(set), (std::vector<std::string>{"::ffff:ffff:ffff:ffff-0:0:0:2::", "0:0:0:5::-" + ones.ToString()}));
    set.Clear();
    EXPECT_TRUE(set.Empty());
}

/// The insertion as a linear pass over a sorted list, for comparison.
void ReferenceInsert(std::vector<CValueRange<uint32_t>>& list, const CValueRange<uint32_t>& r)
{
    // lower_bound needs the list sorted by CValueRange's ordering; an equal range already present
    // is left as it is.
    auto pos = std::lower_bound(list.begin(), list.end(), r);
    if (pos != list.end() && *pos == r)
        return;
    pos = list.insert(pos, r);
    // Merging starts at the new range's predecessor, or at the new range itself when it lands at
    // the front, and sweeps to the end. Inserting 3-5 into 1-2, 6-7 joins 1-2 with 3-5, then 1-5
    // with 6-7, giving 1-7.
    size_t prev = pos == list.begin() ? 0 : static_cast<size_t>(pos - list.begin()) - 1;
    size_t cur = prev + 1;
    while (cur < list.size()) {
        CValueRange<uint32_t>& p = list[prev];
        const CValueRange<uint32_t>& c = list[cur];
        // An end of UINT32_MAX merges whatever follows without adding 1, which would wrap to 0.
        if (p.m_end == UINT32_MAX || c.m_start <= p.m_end + 1) {
            p.m_start = std::min(p.m_start, c.m_start);
            p.m_end = std::max(p.m_end, c.m_end);
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(cur));
        } else {
            prev = cur++;
        }
    }
}

// Catches a logarithmic insertion that stops early where the full merge pass
// would still join ranges (reversed ranges and the top value included).
TEST(ValueRangeUnion, AgreesWithAFullMergePass)
{
    // The fixed seed repeats the same sequence on every run. Values below 300 with short spans
    // collide often; about one range in ten is reversed and one in 25 ends at UINT32_MAX.
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        CValueRangeUnion<CValueRange<uint32_t>> set;
        std::vector<CValueRange<uint32_t>> reference;
        for (int i = 0; i < 30; ++i) {
            uint32_t a = random() % 300;
            uint32_t b = a + random() % 12;
            if (random() % 10 == 0)
                std::swap(a, b);
            if (random() % 25 == 0)
                b = UINT32_MAX;
            set.Insert(a, b);
            ReferenceInsert(reference, CValueRange<uint32_t>(a, b));
            // The check runs after each insert, so the message names the first round and insert
            // where the two results part.
            ASSERT_EQ(std::vector<CValueRange<uint32_t>>(set.begin(), set.end()), reference)
                << "round " << round << " insert " << i;
        }
    }
}

} // namespace
} // namespace zel::kelvane::test
