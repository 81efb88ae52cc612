#pragma once

#include <compare>

namespace zel::kelvane {

/// One range of values, both ends included: [m_start, m_end]. Ranges order by
/// start, then by end. A range whose start is above its end is kept as given.
template <class T>
struct CValueRange {
    using value_type = T;

    CValueRange(const T& start, const T& end) : m_start(start), m_end(end) {}

    bool operator==(const CValueRange&) const = default;
    auto operator<=>(const CValueRange&) const = default;

    T m_start;
    T m_end;
};

} // namespace zel::kelvane
