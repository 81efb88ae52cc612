#pragma once

#include "frame/Export.h"

namespace zel::kelvane {

class CRouteGenParams;
class CWizRouteGenPortData;
class CWizRouteGenRouteData;
class CWizRouteGenerator;

/// One router of a port as the route generator sees it. A wizard derives its
/// own router class and creates its route-block objects in AddRoute.
class KELVANE_EXPORT CWizRouteGenRouterData {
public:
    CWizRouteGenRouterData() = default;
    CWizRouteGenRouterData(const CWizRouteGenRouterData&) = delete;
    CWizRouteGenRouterData& operator=(const CWizRouteGenRouterData&) = delete;
    virtual ~CWizRouteGenRouterData() = default;

    /// Called once for every route block assigned to this router.
    virtual void AddRoute(const CWizRouteGenRouteData& route) = 0;

    CWizRouteGenPortData* GetPortData() const { return m_portData; }
    void SetPortData(CWizRouteGenPortData* port) { m_portData = port; }
    /// The generator of the port's data set, or null where a link is missing.
    CWizRouteGenerator* GetRouteGenerator() const;
    /// That generator's current parameters, or null.
    CRouteGenParams* GetCurrentRouteGenParams() const;

protected:
    CWizRouteGenPortData* m_portData = nullptr;
};

} // namespace zel::kelvane
