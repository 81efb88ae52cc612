#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "routegen/WizRouteGenPortData.h"
#include "routegen/WizRouteGenRouterData.h"

namespace zel::kelvane {

/// A port that owns its routers, in the order they were added.
class KELVANE_EXPORT CWizRouteGenPortDataRouterList : public CWizRouteGenPortData {
public:
    CWizRouteGenPortDataRouterList() = default;
    ~CWizRouteGenPortDataRouterList() override;

    uint32_t GetNumRouters() const override { return static_cast<uint32_t>(m_routers.size()); }
    /// Throws CZelLogicError for an index outside the list.
    void AddRoute(int routerIndex, const CWizRouteGenRouteData& route) override;
    /// Takes the router and makes this port its port.
    virtual void AddRouter(CWizRouteGenRouterData* router);
    /// Makes room for `count` routers in all, for a caller that knows how many it adds.
    void ReserveRouters(size_t count) { m_routers.reserve(count); }
    void RemoveAll();
    CWizRouteGenRouterData* GetRouterAt(int index) const;

protected:
    std::vector<std::unique_ptr<CWizRouteGenRouterData>> m_routers;
};

} // namespace zel::kelvane
