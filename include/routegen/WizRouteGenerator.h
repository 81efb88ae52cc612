#pragma once

#include <cstdint>
#include <vector>

#include "frame/Export.h"
#include "routegen/RouteEntry.h"

namespace zel::kelvane {

class CRouteGenParams;
class CRouteTopologyRouteParamsPrefixRouteCounts;
class CWizRouteAssignment;
class CWizRouteGenData;
class CWizRouteGenPortData;

/// The engine of one route generation: owns the ports and routers of the run,
/// holds the current parameters and route assignment, and spreads the routes
/// of each prefix length over the ports by weight.
class KELVANE_EXPORT CWizRouteGenerator {
public:
    CWizRouteGenerator();
    /// Copies would share and twice delete the data set.
    CWizRouteGenerator(const CWizRouteGenerator&) = delete;
    CWizRouteGenerator& operator=(const CWizRouteGenerator&) = delete;
    virtual ~CWizRouteGenerator();

    /// One complete run with the current parameters and route assignment.
    /// Throws CZelLogicError when either is missing. Parameters deleted
    /// during the run (a status report yields) end it: no block is created
    /// for them after that.
    void GenerateRoutes();
    /// Fills `perPort` with every port's share of every prefix length.
    void CalcPortPrefixRouteCounts(CRouteTopologyRouteParamsPrefixRouteCounts& counts, PortPrefixRouteCounts& perPort);
    /// Re-spreads one prefix length when only `routeCount` of its routes fit.
    void ReDistributeRouteCounts(uint8_t prefixIndex, uint32_t routeCount, PortPrefixRouteCounts& perPort);

    CWizRouteGenData* GetGenData() const { return m_genData; }
    /// Deletes the old data set and takes the new one (null allowed).
    void SetGenData(CWizRouteGenData* genData);
    int GetPortCount() const;
    CWizRouteGenPortData* GetPortAt(int index) const;
    void GetPorts(std::vector<CWizRouteGenPortData*>& ports) const;
    /// The port that takes the second copy of a port's duplicated routes.
    /// Throws CZelLogicError without ports.
    int GetPortIdxForDupRoute(int portIndex) const;

    /// The current parameters, looked up by their handle: null once they are
    /// deleted, so that a run stops when a task or a call it makes (a status
    /// report yields) deletes them.
    CRouteGenParams* GetRouteParams() const;
    void SetRouteParams(CRouteGenParams* params);
    CWizRouteAssignment* GetRouteAssignment() const { return m_routeAssignment; }
    /// The generator does not own the assignment.
    void SetRouteAssignment(CWizRouteAssignment* assignment) { m_routeAssignment = assignment; }
    /// 0 by ports, 1 by port speed, 2 (or any other value) by router count.
    uint32_t GetWeightRouteAssignment() const { return m_weightRouteAssignment; }
    void SetWeightRouteAssignment(uint32_t mode) { m_weightRouteAssignment = mode; }

private:
    friend class CWizRouteAssignment;

    double GetPortWeight(const CWizRouteGenPortData& port) const;
    double GetTotalWeight() const;

    /// The current parameters' handle; 0 for none.
    uint32_t m_routeParams = 0;
    CWizRouteAssignment* m_routeAssignment = nullptr;
    uint32_t m_weightRouteAssignment = 2;
    CWizRouteGenData* m_genData;
};

} // namespace zel::kelvane
