#pragma once

#include <memory>
#include <vector>

#include "routegen/WizRouteGenRouteData.h"
#include "routegen/WizRouteGenRouterData.h"

namespace zel::kelvane {

/// A router that keeps a copy of every block it is given.
class KELVANE_EXPORT CWizRouteGenRouterDataRouteList : public CWizRouteGenRouterData {
public:
    CWizRouteGenRouterDataRouteList() = default;
    ~CWizRouteGenRouterDataRouteList() override;

    void AddRoute(const CWizRouteGenRouteData& route) override;
    void RemoveAll();
    const std::vector<std::unique_ptr<CWizRouteGenRouteData>>& GetRoutes() const { return m_routes; }

protected:
    std::vector<std::unique_ptr<CWizRouteGenRouteData>> m_routes;
};

} // namespace zel::kelvane
