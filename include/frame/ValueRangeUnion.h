#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "frame/ValueRange.h"

namespace zel::kelvane {

/// A set of ranges (a CValueRange of some value type) read in ascending order
/// and merged: no two neighbours overlap or touch (the end of one
/// plus one is below the start of the next), so the ranges are disjoint and
/// not adjacent. A range ending at the highest value of its type touches every
/// range that starts at or after its own start.
///
/// The value type needs <, ==, + 1u (wrapping) and ~ (all bits set from the
/// zero value); the address classes and unsigned integers have them.
///
/// Inserting only records the range; the first read after a run of inserts
/// sorts the recorded ranges with the held ones and merges them in one pass,
/// O((n + k) log(n + k)) for k inserts. That read changes the object: like
/// the rest of the plug-in, a union is used from one thread at a time.
template <class Range>
class CValueRangeUnion {
public:
    using range_type = Range;
    using value_type = typename Range::value_type;
    using const_iterator = typename std::vector<Range>::const_iterator;

    /// Stores a copy of the range, merged with every range it overlaps or
    /// touches (the lower start and the higher end are kept). A range equal
    /// to one held changes nothing.
    void Insert(const Range& range)
    {
        m_pending.push_back(range);
        // Ranges inserted again and again without a read stay bounded.
        if (m_pending.size() >= std::max<std::size_t>(4096, 2 * m_ranges.size()))
            Held();
    }

    void Insert(const value_type& start, const value_type& end) { Insert(Range(start, end)); }

    void Clear()
    {
        m_ranges.clear();
        m_pending.clear();
    }
    bool Empty() const { return m_ranges.empty() && m_pending.empty(); }
    std::size_t Size() const { return Held().size(); }

    /// The ranges from the lowest to the highest.
    const_iterator begin() const { return Held().begin(); }
    const_iterator end() const { return Held().end(); }

private:
    static value_type Top() { return static_cast<value_type>(~value_type{}); }

    /// Whether `hi`, not before `lo` in the order, overlaps or touches `lo`.
    static bool Touch(const Range& lo, const Range& hi)
    {
        if (lo.m_end == Top())
            return true;
        return !(static_cast<value_type>(lo.m_end + 1u) < hi.m_start);
    }

    static void Widen(Range& into, const Range& other)
    {
        if (other.m_start < into.m_start)
            into.m_start = other.m_start;
        if (into.m_end < other.m_end)
            into.m_end = other.m_end;
    }

    /// The held ranges, with the pending ones merged in first.
    const std::vector<Range>& Held() const
    {
        if (m_pending.empty())
            return m_ranges;
        m_pending.insert(m_pending.end(), m_ranges.begin(), m_ranges.end());
        std::sort(m_pending.begin(), m_pending.end());
        m_ranges.clear();
        // Sorted, every range is not before the last one kept.
        for (const Range& range : m_pending) {
            if (!m_ranges.empty() && Touch(m_ranges.back(), range))
                Widen(m_ranges.back(), range);
            else
                m_ranges.push_back(range);
        }
        m_pending.clear();
        return m_ranges;
    }

    mutable std::vector<Range> m_ranges;
    mutable std::vector<Range> m_pending;
};

} // namespace zel::kelvane
