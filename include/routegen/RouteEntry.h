#pragma once

#include <cstdint>
#include <map>

namespace zel::kelvane {

class CWizRouteGenPortData;

/// One port's share of one prefix length: its routes, duplicated ones
/// included, and how many of those are duplicated on another port.
class CRouteEntry {
public:
    uint32_t m_routeCount = 0;
    uint32_t m_dupRouteCount = 0;
};

/// Per prefix-length index (prefix length minus one), each port's share.
using PortPrefixRouteCounts = std::map<int, std::map<CWizRouteGenPortData*, CRouteEntry>>;

} // namespace zel::kelvane
