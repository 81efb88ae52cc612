#include "routegen/WizRouteGenerator.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>

#include "framework/Exceptions.h"
#include "routegen/RouteGenParams.h"
#include "routegen/RouteTopologyRouteParamsPrefixRouteCounts.h"
#include "routegen/WizRouteAssignment.h"
#include "routegen/WizRouteGenData.h"

namespace zel::kelvane {

CWizRouteGenerator::CWizRouteGenerator() : m_genData(new CWizRouteGenData())
{
    m_genData->SetRouteGenerator(this);
}

CWizRouteGenerator::~CWizRouteGenerator()
{
    delete m_genData;
}

void CWizRouteGenerator::SetGenData(CWizRouteGenData* genData)
{
    if (genData == m_genData)
        return;
    delete m_genData;
    m_genData = genData;
    if (m_genData)
        m_genData->SetRouteGenerator(this);
}

int CWizRouteGenerator::GetPortCount() const
{
    return m_genData ? m_genData->GetPortCount() : 0;
}

CWizRouteGenPortData* CWizRouteGenerator::GetPortAt(int index) const
{
    return m_genData ? m_genData->GetPortAt(index) : nullptr;
}

void CWizRouteGenerator::GetPorts(std::vector<CWizRouteGenPortData*>& ports) const
{
    ports.clear();
    if (m_genData)
        m_genData->GetPorts(ports);
}

int CWizRouteGenerator::GetPortIdxForDupRoute(int portIndex) const
{
    const int count = GetPortCount();
    ZEL_ASSERT(count > 0, "No ports to duplicate routes on.");
    return (portIndex + 1) % count;
}

void CWizRouteGenerator::GenerateRoutes()
{
    ZEL_ASSERT(m_routeParams != 0, "Can't find route params object.");
    ZEL_ASSERT(m_routeAssignment != 0, "Can't find route assignment object.");
    PortPrefixRouteCounts perPort;
    CRouteTopologyRouteParamsPrefixRouteCounts counts(this, m_routeParams);
    counts.CalcPrefixRouteCounts();
    CalcPortPrefixRouteCounts(counts, perPort);
    m_routeAssignment->DoRouteAssignment(counts, perPort);
}

double CWizRouteGenerator::GetPortWeight(const CWizRouteGenPortData& port) const
{
    switch (m_weightRouteAssignment) {
    case 1: return port.GetBitsPerSec();
    case 0: return 1.0;
    default: return static_cast<double>(port.GetNumRouters());
    }
}

double CWizRouteGenerator::GetTotalWeight() const
{
    std::vector<CWizRouteGenPortData*> ports;
    GetPorts(ports);
    double total = 0.0;
    for (const CWizRouteGenPortData* port : ports)
        total += GetPortWeight(*port);
    return total;
}

void CWizRouteGenerator::CalcPortPrefixRouteCounts(CRouteTopologyRouteParamsPrefixRouteCounts& counts,
                                                   PortPrefixRouteCounts& perPort)
{
    std::vector<CWizRouteGenPortData*> ports;
    GetPorts(ports);
    const double total = GetTotalWeight();
    const std::vector<uint32_t>& routeCounts = counts.GetRouteCounts();
    const std::vector<uint32_t>& dupCounts = counts.GetDupRouteCounts();
    // The weights do not change during the run: taken once, in port order.
    std::vector<double> weights;
    weights.reserve(ports.size());
    for (const CWizRouteGenPortData* port : ports)
        weights.push_back(GetPortWeight(*port));
    // Leftovers go to ports that carry weight; a port of weight 0 (no
    // routers) would only lose them.
    auto takesLeftover = [&](size_t p) { return total == 0.0 || weights[p] > 0.0; };
    // The entries of one prefix length in port order.
    std::vector<CRouteEntry*> portEntries(ports.size());
    // The port indexes in port-pointer order, the order the entries keep:
    // adding the ports so appends each entry instead of moving every entry
    // after it, and one pass over the entries then finds every port's.
    std::vector<size_t> byAddress(ports.size());
    std::iota(byAddress.begin(), byAddress.end(), size_t{0});
    std::sort(byAddress.begin(), byAddress.end(), [&ports](size_t a, size_t b) {
        return std::less<const CWizRouteGenPortData*>()(ports[a], ports[b]);
    });

    for (size_t i = 0; i < routeCounts.size(); ++i) {
        auto& entries = perPort[static_cast<int>(i)];
        const uint32_t routes = routeCounts[i];
        const uint32_t dups = dupCounts[i];
        int64_t routesLeft = routes;
        int64_t dupsLeft = dups;
        // Every port's entry first: entries stay put once none is added.
        entries.reserve(ports.size());
        for (size_t p : byAddress)
            entries[ports[p]];
        auto at = entries.begin();
        for (size_t p : byAddress) {
            while (at->first != ports[p])
                ++at;
            portEntries[p] = &at->second;
        }
        for (size_t p = 0; p < ports.size(); ++p) {
            const double share = total == 0.0 ? 0.0 : weights[p] / total;
            CRouteEntry& entry = *portEntries[p];
            entry.m_routeCount = static_cast<uint32_t>(std::trunc(routes * share));
            entry.m_dupRouteCount = std::min(entry.m_routeCount, static_cast<uint32_t>(std::trunc(dups * share)));
            routesLeft -= entry.m_routeCount;
            dupsLeft -= entry.m_dupRouteCount;
        }
        for (size_t p = 0; p < ports.size(); ++p) {
            if (routesLeft <= 0)
                break;
            if (!takesLeftover(p))
                continue;
            ++portEntries[p]->m_routeCount;
            --routesLeft;
        }
        // A port never takes more duplicates than routes, so the duplicate
        // leftover may need more than one round.
        for (bool placed = true; dupsLeft > 0 && placed;) {
            placed = false;
            for (size_t p = 0; p < ports.size(); ++p) {
                CRouteEntry& entry = *portEntries[p];
                if (dupsLeft <= 0)
                    break;
                if (!takesLeftover(p) || entry.m_dupRouteCount >= entry.m_routeCount)
                    continue;
                ++entry.m_dupRouteCount;
                --dupsLeft;
                placed = true;
            }
        }
    }
}

void CWizRouteGenerator::ReDistributeRouteCounts(uint8_t prefixIndex, uint32_t routeCount,
                                                 PortPrefixRouteCounts& perPort)
{
    std::vector<CWizRouteGenPortData*> ports;
    GetPorts(ports);
    const double total = GetTotalWeight();
    const double dups = std::floor(routeCount * (m_routeParams->GetDuplicationPercentage() / 100.0));
    auto& entries = perPort[prefixIndex];
    for (CWizRouteGenPortData* port : ports) {
        const double share = total == 0.0 ? 0.0 : GetPortWeight(*port) / total;
        CRouteEntry& entry = entries[port];
        entry.m_routeCount = static_cast<uint32_t>(std::trunc(routeCount * share));
        entry.m_dupRouteCount = std::min(entry.m_routeCount, static_cast<uint32_t>(std::trunc(dups * share)));
    }
}

} // namespace zel::kelvane
