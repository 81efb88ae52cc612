#pragma once

#include <cstdint>

#include "frame/Export.h"

namespace zel::kelvane {

/// One route block as the route generator hands it to a wizard's router:
/// `m_count` routes of `m_prefixLength`, `m_step` prefixes apart.
class KELVANE_EXPORT CWizRouteGenRouteData {
public:
    enum RouteUsage : uint32_t {
        UNIQUE = 0,    ///< given to one port only
        PRIMARY = 1,   ///< a duplicated route on the port that owns it
        SECONDARY = 2, ///< the copy of a duplicated route on another port
    };
    enum RouteType { IPV4 = 0, IPV6 = 1 };

    CWizRouteGenRouteData(uint8_t prefixLength, uint32_t step, uint32_t count, RouteUsage usage);
    virtual ~CWizRouteGenRouteData() = default;

    virtual RouteType GetType() const = 0;
    /// A heap copy of the same concrete class, owned by the caller.
    virtual CWizRouteGenRouteData* Clone() const = 0;

    RouteUsage m_usage;
    uint8_t m_prefixLength;
    uint32_t m_step;
    uint32_t m_count;

protected:
    CWizRouteGenRouteData(const CWizRouteGenRouteData&) = default;
    CWizRouteGenRouteData& operator=(const CWizRouteGenRouteData&) = default;
};

} // namespace zel::kelvane
