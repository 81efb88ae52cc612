#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace zel::kelvane {

class CWizRouteGenPortData;

/// One port's share of one prefix length: its routes, duplicated ones
/// included, and how many of those are duplicated on another port.
class CRouteEntry {
public:
    uint32_t m_routeCount = 0;
    uint32_t m_dupRouteCount = 0;
};

/// One prefix length's shares by port, in port-pointer order as a map would
/// keep them, held in one array rather than a tree node per port. Adding a
/// port moves the entries after it: a reference lasts until the next add.
class CPortRouteEntries {
public:
    using value_type = std::pair<CWizRouteGenPortData*, CRouteEntry>;
    using iterator = std::vector<value_type>::iterator;
    using const_iterator = std::vector<value_type>::const_iterator;

    /// The port's entry, added with zero counts when missing.
    CRouteEntry& operator[](CWizRouteGenPortData* port)
    {
        const auto at = std::lower_bound(m_entries.begin(), m_entries.end(), port,
                                         [](const value_type& entry, const CWizRouteGenPortData* key) {
                                             return std::less<const CWizRouteGenPortData*>()(entry.first, key);
                                         });
        if (at != m_entries.end() && at->first == port)
            return at->second;
        return m_entries.insert(at, {port, CRouteEntry()})->second;
    }
    void reserve(std::size_t count) { m_entries.reserve(count); }
    std::size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    iterator begin() { return m_entries.begin(); }
    iterator end() { return m_entries.end(); }
    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }

private:
    std::vector<value_type> m_entries;
};

/// Per prefix-length index (prefix length minus one), each port's share.
using PortPrefixRouteCounts = std::map<int, CPortRouteEntries>;

} // namespace zel::kelvane
