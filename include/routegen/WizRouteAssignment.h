#pragma once

#include <cstdint>

#include "frame/Export.h"
#include "routegen/RouteEntry.h"

namespace zel::kelvane {

class CRouteGenParams;
class CRouteTopologyRouteParamsPrefixRouteCounts;
class CWizRouteGenRouteData;
class CWizRouteGenerator;

/// Hands out the addresses of a generation run and creates its route blocks,
/// for one address family. Owned by the wizard that creates it.
class KELVANE_EXPORT CWizRouteAssignment {
public:
    explicit CWizRouteAssignment(CWizRouteGenerator* generator);
    CWizRouteAssignment(const CWizRouteAssignment&) = default;
    CWizRouteAssignment& operator=(const CWizRouteAssignment&) = default;
    virtual ~CWizRouteAssignment() = default;

    /// Creates the blocks of every port's share, longest prefix length first.
    virtual void AssignRoutes(CRouteTopologyRouteParamsPrefixRouteCounts& counts, PortPrefixRouteCounts& perPort) = 0;

    /// Resets the progress counters, then assigns.
    void DoRouteAssignment(CRouteTopologyRouteParamsPrefixRouteCounts& counts, PortPrefixRouteCounts& perPort);
    /// Counts a created block and reports progress through the parameters.
    /// The report yields: other tasks may delete the parameters, the wizard
    /// or other objects meanwhile, so the caller looks up again what it holds
    /// (the parameters through GetRouteParams, null once they are gone).
    void UpdateStatus(const CWizRouteGenRouteData& route);
    /// Routes created against Count plus its duplicates, in percent; 0 for nothing asked.
    double GetPercentComplete() const;
    bool IsCreateMultipleRouteBlocks() const;
    uint32_t GetRoutesPerBlock() const;

    uint32_t GetRoutesCreated() const { return m_routesCreated; }
    uint32_t GetBlocksCreated() const { return m_blocksCreated; }
    void ResetCounters();

protected:
    /// The current parameters; throws CZelLogicError when the generator or its
    /// parameters are missing.
    CRouteGenParams& GetCheckedRouteParams() const;
    /// The longest prefix length the current parameters generate, 0 for none.
    uint8_t GetMaxUsedPrefixLength() const;
    /// Prefixes between consecutive routes: the configured increment, else 2
    /// when aggregation is to be prevented, else 1.
    uint32_t GetRouteStep() const;
    /// The generator's current parameters; null without them or once they are deleted.
    CRouteGenParams* GetRouteParams() const;

    CWizRouteGenerator* m_routeGenerator;
    uint32_t m_routesCreated = 0;
    uint32_t m_blocksCreated = 0;
};

} // namespace zel::kelvane
