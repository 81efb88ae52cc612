#include "frame/IndexPairMapper.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/Exceptions.h"

namespace zel::kelvane::test {
namespace {

// Catches a group that does not wrap (or wraps when it must be cut), a
// result not emptied first, and an index outside the first list accepted.
TEST(IndexPairMapper, GroupsByType)
{
    using M = CIndexPairMapper;
    const struct {
        M::GroupByType type;
        int index;
        std::vector<int> expected;
    } rows[] = {
        {M::GROUP_BY_FIRST, 2, {4, 0}},
        {M::GROUP_BY_FIRST, 0, {0, 1}},
        {M::GROUP_BY_FIRST_NO_DUPLICATE, 2, {4}},
        {M::GROUP_BY_FIRST_NO_DUPLICATE, 1, {2, 3}},
        {M::GROUP_BY_SECOND, 0, {0, 1, 3, 4}},
        {M::GROUP_BY_SECOND, 2, {1, 2, 4}},
        {M::GROUP_BY_FIRST, 3, {}},
        {M::GROUP_BY_SECOND, -1, {}},
        {M::GROUP_BY_FIRST_NO_DUPLICATE, 3, {}},
        {static_cast<M::GroupByType>(9), 1, {}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.type << " index " << r.index);
        M mapper(r.type, 3, 5, 2);
        std::vector<int> result = {99};
        mapper.GetGroup(r.index, result);
        EXPECT_EQ(result, r.expected);
    }
    M mapper;
    EXPECT_EQ(mapper.GetGroupByType(), M::GROUP_BY_FIRST);
    mapper.Initialize(M::GROUP_BY_SECOND, 3, 5, 2);
    EXPECT_EQ(mapper.GetGroupByType(), M::GROUP_BY_SECOND);
    EXPECT_EQ(mapper.GetNumFirst(), 3);
    EXPECT_EQ(mapper.GetNumGroup(), 5);
}

// Catches a division by zero crashing the host for a zero group count or size.
TEST(IndexPairMapper, ZeroDivisorOfAModeIsAnInvalidArgument)
{
    std::vector<int> result;
    CIndexPairMapper byFirst(CIndexPairMapper::GROUP_BY_FIRST, 3, 0, 2);
    EXPECT_THROW(byFirst.GetGroup(1, result), framework::CZelInvalidArgument);
    CIndexPairMapper bySecond(CIndexPairMapper::GROUP_BY_SECOND, 3, 5, 0);
    EXPECT_THROW(bySecond.GetGroup(1, result), framework::CZelInvalidArgument);
    // Outside the first list nothing is divided: the group is just empty.
    EXPECT_NO_THROW(bySecond.GetGroup(3, result));
    EXPECT_TRUE(result.empty());
}

/// Calls the protected group operation as a derived mapper does, with its own list.
class CListKeepingMapper : public CIndexPairMapper {
public:
    using CIndexPairMapper::CIndexPairMapper;
    using CIndexPairMapper::GetGroupByFirst;
};

// Catches a group size of 0 handing back the caller's old entries: the group
// by first is S entries, none here; outside the first list the list stays.
TEST(IndexPairMapper, GroupOfSizeZeroByFirstIsEmpty)
{
    CListKeepingMapper mapper(CIndexPairMapper::GROUP_BY_FIRST, 3, 5, 0);
    std::vector<int> result = {7, 8};
    mapper.GetGroupByFirst(1, result);
    EXPECT_TRUE(result.empty());
    result = {7, 8};
    mapper.GetGroupByFirst(3, result);
    EXPECT_EQ(result, (std::vector<int>{7, 8}));
}

} // namespace
} // namespace zel::kelvane::test
