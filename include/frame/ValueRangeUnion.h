#pragma once

#include <cstddef>
#include <iterator>
#include <set>

#include "frame/ValueRange.h"

namespace zel::kelvane {

/// A set of ranges (a CValueRange of some value type) kept in ascending order
/// and merged on insertion: no two neighbours overlap or touch (the end of one
/// plus one is below the start of the next), so the ranges are disjoint and
/// not adjacent. A range ending at the highest value of its type touches every
/// range that starts at or after its own start.
///
/// The value type needs <, ==, + 1u (wrapping) and ~ (all bits set from the
/// zero value); the address classes and unsigned integers have them.
///
/// Inserting costs O(log n) plus the ranges it absorbs.
template <class Range>
class CValueRangeUnion {
public:
    using range_type = Range;
    using value_type = typename Range::value_type;
    using const_iterator = typename std::set<Range>::const_iterator;

    /// Stores a copy of the range, merged with every range it overlaps or
    /// touches (the lower start and the higher end are kept). A range equal
    /// to one held changes nothing.
    void Insert(const Range& range)
    {
        auto next = m_ranges.lower_bound(range);
        if (next != m_ranges.end() && *next == range)
            return;

        Range merged = range;
        // The held ranges are pairwise apart, so only the range just before
        // the new one and a run of ranges just after it can join it.
        if (next != m_ranges.begin()) {
            auto prev = std::prev(next);
            if (Touch(*prev, merged)) {
                Widen(merged, *prev);
                m_ranges.erase(prev);
            }
        }
        while (next != m_ranges.end() && Touch(merged, *next)) {
            Widen(merged, *next);
            next = m_ranges.erase(next);
        }
        m_ranges.insert(next, merged);
    }

    void Insert(const value_type& start, const value_type& end) { Insert(Range(start, end)); }

    void Clear() { m_ranges.clear(); }
    bool Empty() const { return m_ranges.empty(); }
    std::size_t Size() const { return m_ranges.size(); }

    /// The ranges from the lowest to the highest.
    const_iterator begin() const { return m_ranges.begin(); }
    const_iterator end() const { return m_ranges.end(); }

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

    std::set<Range> m_ranges;
};

} // namespace zel::kelvane
