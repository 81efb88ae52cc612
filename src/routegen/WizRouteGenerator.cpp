/*
 * GenerateRoutes computes route counts per prefix length, splits them over the ports by weight and
 * hands both to the assignment object. The parameters are held as an object handle and looked up
 * on every call, so once they are deleted mid-run they read as null. The generator owns its gen
 * data and the ports in it. When addresses run out, the assignment calls back
 * ReDistributeRouteCounts to reset one length's per-port counts.
 */
#include "routegen/WizRouteGenerator.h"

#include <algorithm>
#include <cmath>

#include "frame/LiveObject.h"
#include "framework/Exceptions.h"
#include "routegen/RouteGenParams.h"
#include "routegen/RouteTopologyRouteParamsPrefixRouteCounts.h"
#include "routegen/WizRouteAssignment.h"
#include "routegen/WizRouteGenData.h"

namespace zel::kelvane {
namespace {

/// Sets a port's share of `routes` and `dups` by its weight, its duplicates
/// never above its routes; nothing when the ports weigh nothing in all.
void SetShare(CRouteEntry& entry, double weight, double totalWeight, double routes, double dups)
{
    // Shares are truncated: 10 routes over three ports of equal weight gives 3 each, leaving 1 for
    // the caller's leftover pass.
    const double share = totalWeight == 0.0 ? 0.0 : weight / totalWeight;
    entry.m_routeCount = static_cast<uint32_t>(std::trunc(routes * share));
    entry.m_dupRouteCount = std::min(entry.m_routeCount, static_cast<uint32_t>(std::trunc(dups * share)));
}

} // namespace

// Points the gen data back at the generator, so ports and routers can reach it.
CWizRouteGenerator::CWizRouteGenerator() : m_genData(new CWizRouteGenData())
{
    m_genData->SetRouteGenerator(this);
}

CWizRouteGenerator::~CWizRouteGenerator()
{
    delete m_genData;
}

CRouteGenParams* CWizRouteGenerator::GetRouteParams() const
{
    // A handle of 0 means no parameters were set; otherwise the object is looked up by its handle
    // on each call.
    return m_routeParams == 0 ? nullptr : FindLiveObject<CRouteGenParams>(m_routeParams);
}

void CWizRouteGenerator::SetRouteParams(CRouteGenParams* params)
{
    m_routeParams = params ? params->GetObjectHandle() : 0;
}

// Deletes the old gen data, ports included, before taking the new one. Passing the current gen
// data does nothing, so it is not deleted while still in use.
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

// Duplicates go to the next port, wrapping around: with 3 ports, port 2 duplicates to port 0, and
// with one port a port duplicates to itself.
int CWizRouteGenerator::GetPortIdxForDupRoute(int portIndex) const
{
    const int count = GetPortCount();
    ZEL_ASSERT(count > 0, "No ports to duplicate routes on.");
    return (portIndex + 1) % count;
}

void CWizRouteGenerator::GenerateRoutes()
{
    CRouteGenParams* params = GetRouteParams();
    ZEL_ASSERT(params != 0, "Can't find route params object.");
    ZEL_ASSERT(m_routeAssignment != 0, "Can't find route assignment object.");
    PortPrefixRouteCounts perPort;
    CRouteTopologyRouteParamsPrefixRouteCounts counts(this, params);
    counts.CalcPrefixRouteCounts();
    CalcPortPrefixRouteCounts(counts, perPort);
    m_routeAssignment->DoRouteAssignment(counts, perPort);
}

// Weight mode 0 weighs every port equally, 1 weighs by bits per second, and any other value weighs
// by router count.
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

// For each prefix length, gives every port its truncated weighted share, then hands the remainders
// out one at a time in port order.
void CWizRouteGenerator::CalcPortPrefixRouteCounts(CRouteTopologyRouteParamsPrefixRouteCounts& counts,
                                                   PortPrefixRouteCounts& perPort)
{
    std::vector<CWizRouteGenPortData*> ports;
    GetPorts(ports);
    const double total = GetTotalWeight();
    const std::vector<uint32_t>& routeCounts = counts.GetRouteCounts();
    const std::vector<uint32_t>& dupCounts = counts.GetDupRouteCounts();
    // Leftovers go to ports that carry weight; a port of weight 0 (no
    // routers) would only lose them.
    auto takesLeftover = [&](const CWizRouteGenPortData* port) { return total == 0.0 || GetPortWeight(*port) > 0.0; };

    for (size_t i = 0; i < routeCounts.size(); ++i) {
        auto& entries = perPort[static_cast<int>(i)];
        // Signed, so the running remainders can be tested with <= 0.
        int64_t routesLeft = routeCounts[i];
        int64_t dupsLeft = dupCounts[i];
        for (CWizRouteGenPortData* port : ports) {
            CRouteEntry& entry = entries[port];
            SetShare(entry, GetPortWeight(*port), total, routeCounts[i], dupCounts[i]);
            routesLeft -= entry.m_routeCount;
            dupsLeft -= entry.m_dupRouteCount;
        }
        // One pass, with at most one extra route per port: 10 routes over three equal ports
        // becomes 4, 3, 3.
        for (CWizRouteGenPortData* port : ports) {
            if (routesLeft <= 0)
                break;
            if (!takesLeftover(port))
                continue;
            ++entries[port].m_routeCount;
            --routesLeft;
        }
        // A port never takes more duplicates than routes, so the duplicate
        // leftover may need more than one round.
        for (bool placed = true; dupsLeft > 0 && placed;) {
            placed = false;
            for (CWizRouteGenPortData* port : ports) {
                CRouteEntry& entry = entries[port];
                if (dupsLeft <= 0)
                    break;
                if (!takesLeftover(port) || entry.m_dupRouteCount >= entry.m_routeCount)
                    continue;
                ++entry.m_dupRouteCount;
                --dupsLeft;
                placed = true;
            }
        }
    }
}

// Resets one length's per-port counts to routeCount, the number of prefixes actually free, with
// duplicates at the configured percentage rounded down: 80 free at 25% gives 20. Shares are
// truncated as in SetShare, and no leftover pass follows, so 80 over three equal ports gives 26
// each.
void CWizRouteGenerator::ReDistributeRouteCounts(uint8_t prefixIndex, uint32_t routeCount,
                                                 PortPrefixRouteCounts& perPort)
{
    const CRouteGenParams* params = GetRouteParams();
    if (!params)
        return;
    std::vector<CWizRouteGenPortData*> ports;
    GetPorts(ports);
    const double total = GetTotalWeight();
    const double dups = std::floor(routeCount * (params->GetDuplicationPercentage() / 100.0));
    auto& entries = perPort[prefixIndex];
    for (CWizRouteGenPortData* port : ports)
        SetShare(entries[port], GetPortWeight(*port), total, routeCount, dups);
}

} // namespace zel::kelvane
