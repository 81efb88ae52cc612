#pragma once

#include <memory>
#include <vector>

#include "frame/Export.h"
#include "routegen/WizRouteGenPortData.h"

namespace zel::kelvane {

class CWizRouteGenerator;

/// The ports of one generation run, owned, in the order added.
class KELVANE_EXPORT CWizRouteGenData {
public:
    CWizRouteGenData() = default;
    CWizRouteGenData(const CWizRouteGenData&) = delete;
    CWizRouteGenData& operator=(const CWizRouteGenData&) = delete;
    virtual ~CWizRouteGenData();

    /// Takes the port and makes this set its data set.
    void AddPort(CWizRouteGenPortData* port);
    int GetPortCount() const { return static_cast<int>(m_ports.size()); }
    /// Throws CZelLogicError for an index outside the list.
    CWizRouteGenPortData* GetPortAt(int index) const;
    void GetPorts(std::vector<CWizRouteGenPortData*>& ports) const;
    void RemoveAll();

    CWizRouteGenerator* GetRouteGenerator() const { return m_routeGenerator; }
    void SetRouteGenerator(CWizRouteGenerator* generator) { m_routeGenerator = generator; }

protected:
    CWizRouteGenerator* m_routeGenerator = nullptr;
    std::vector<std::unique_ptr<CWizRouteGenPortData>> m_ports;
};

} // namespace zel::kelvane
