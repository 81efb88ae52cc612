/*
 * Lists the partners of one index in a pairing of two index ranges, in three layouts chosen by the
 * group-by type. Initialize resets the settings, and GetGroup clears the result before filling it.
 * Products are taken in 64 bits.
 */
#include "frame/IndexPairMapper.h"

#include "framework/Exceptions.h"

namespace zel::kelvane {

// Products are taken in 64 bits, so large counts cannot overflow an int.

CIndexPairMapper::CIndexPairMapper(GroupByType type, int numFirst, int numGroup, int groupSize)
    : m_groupByType(type), m_numFirst(numFirst), m_numGroup(numGroup), m_groupSize(groupSize)
{
}

void CIndexPairMapper::Initialize(GroupByType type, int numFirst, int numGroup, int groupSize)
{
    m_groupByType = type;
    m_numFirst = numFirst;
    m_numGroup = numGroup;
    m_groupSize = groupSize;
}

void CIndexPairMapper::GetGroup(int index, std::vector<int>& result)
{
    result.clear();
    // An unlisted type leaves the result empty.
    switch (m_groupByType) {
    case GROUP_BY_FIRST:
        GetGroupByFirst(index, result);
        break;
    case GROUP_BY_SECOND:
        GetGroupBySecond(index, result);
        break;
    case GROUP_BY_FIRST_NO_DUPLICATE:
        GetGroupByFirstNoDuplicate(index, result);
        break;
    default:
        break;
    }
}

void CIndexPairMapper::GetGroupByFirst(int index, std::vector<int>& result)
{
    // When IsOutside reports the index, the result stays empty.
    if (IsOutside(index))
        return;
    if (m_groupSize <= 0) {
        result.clear();
        return;
    }
    if (m_numGroup == 0)
        throw framework::CZelInvalidArgument("CIndexPairMapper: GROUP_BY_FIRST needs a group count above 0");
    result.assign(static_cast<size_t>(m_groupSize), 0);
    for (int k = 0; k < m_groupSize; ++k)
        result[static_cast<size_t>(k)] = static_cast<int>((int64_t{m_groupSize} * index + k) % m_numGroup);
}

void CIndexPairMapper::GetGroupBySecond(int index, std::vector<int>& result)
{
    if (IsOutside(index) || m_numGroup <= 0)
        return;
    if (m_groupSize == 0)
        throw framework::CZelInvalidArgument("CIndexPairMapper: GROUP_BY_SECOND needs a group size above 0");
    for (int k = 0; k < m_numGroup; ++k) {
        // Entries stop at the first value not below numGroup. For example, numFirst 4, groupSize
        // 2, numGroup 3 and index 1 give 0, 2, then 4, which stops, so the result is {0, 2}.
        const int64_t value = (int64_t{m_numFirst} * k + index) / m_groupSize;
        if (value >= m_numGroup)
            return;
        result.push_back(static_cast<int>(value));
    }
}

void CIndexPairMapper::GetGroupByFirstNoDuplicate(int index, std::vector<int>& result)
{
    if (IsOutside(index))
        return;
    for (int k = 0; k < m_groupSize; ++k) {
        // Gives consecutive values from groupSize*index, cut at numGroup. For example, groupSize
        // 3, numGroup 7 and index 2 give {6}.
        const int64_t value = int64_t{m_groupSize} * index + k;
        if (value >= m_numGroup)
            return;
        result.push_back(static_cast<int>(value));
    }
}

} // namespace zel::kelvane
