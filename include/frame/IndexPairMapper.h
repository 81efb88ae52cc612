#pragma once

#include <cstdint>
#include <vector>

#include "frame/Export.h"

namespace zel::kelvane {

/// For one index of a "first" list, the group of indices of a "second" list
/// that belongs to it (or the reverse, by the group-by type).
class KELVANE_EXPORT CIndexPairMapper {
public:
    enum GroupByType : uint32_t { GROUP_BY_FIRST = 0, GROUP_BY_SECOND = 1, GROUP_BY_FIRST_NO_DUPLICATE = 2 };

    CIndexPairMapper() = default;
    CIndexPairMapper(GroupByType type, int numFirst, int numGroup, int groupSize);
    void Initialize(GroupByType type, int numFirst, int numGroup, int groupSize);

    /// Empties the result, then fills it by the group-by type; an index
    /// outside [0, first count) or an unknown type leaves it empty. Throws
    /// CZelInvalidArgument where the mode would divide by zero: a group count
    /// of 0 for GROUP_BY_FIRST, a group size of 0 for GROUP_BY_SECOND.
    void GetGroup(int index, std::vector<int>& result);

    GroupByType GetGroupByType() const { return m_groupByType; }
    int GetNumFirst() const { return m_numFirst; }
    int GetNumGroup() const { return m_numGroup; }

protected:
    /// Group size entries (S * i + k) mod group count: wraps past the last.
    void GetGroupByFirst(int index, std::vector<int>& result);
    /// (F * k + i) / S for k = 0, 1, ... up to the first value not below G.
    void GetGroupBySecond(int index, std::vector<int>& result);
    /// S * i + k while below the group count: cut instead of wrapped.
    void GetGroupByFirstNoDuplicate(int index, std::vector<int>& result);

private:
    bool IsOutside(int index) const { return index < 0 || index >= m_numFirst; }

    GroupByType m_groupByType = GROUP_BY_FIRST;
    int m_numFirst = 0;
    int m_numGroup = 0;
    int m_groupSize = 0;
};

} // namespace zel::kelvane
