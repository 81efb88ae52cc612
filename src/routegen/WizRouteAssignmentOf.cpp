/*
 * Assigns IPv4 and IPv6 routes to ports, routers and route blocks, with Family supplying each
 * address family's stepping and its all-ones address. AssignRoutes walks the prefix lengths from
 * longest to shortest and gets free runs of prefixes around the skip ranges from
 * SkipIpAddressRange. When too few prefixes are free, it has the generator cut that length's
 * per-port counts. For each port, CreatePrefixRoutes consumes a shared block list through
 * TakeRoutes, duplicates first and then unique routes, and CreateRouterRoutes splits each run over
 * the port's routers and into blocks.
 */
#include "routegen/WizRouteAssignmentOf.h"

#include <algorithm>
#include <numeric>
#include <sstream>

#include "frame/PrefixArithmetic.h"
#include "framework/Exceptions.h"
#include "routegen/RouteGenParams.h"
#include "routegen/RouteTopologyRouteParamsPrefixRouteCounts.h"
#include "routegen/WizRouteGenIpv4RouteData.h"
#include "routegen/WizRouteGenIpv6RouteData.h"
#include "routegen/WizRouteGenPortData.h"
#include "routegen/WizRouteGenerator.h"

namespace zel::kelvane {
namespace {

// Specialised only for CIpAddress and CIpv6Address, the two types instantiated at the end.
template <class Address>
struct Family;

template <>
struct Family<common::CIpAddress> {
    using RouteData = CWizRouteGenIpv4RouteData;
    static common::CIpAddress Advance(const common::CIpAddress& a, uint8_t length, uint32_t step, uint32_t count)
    {
        return GetNextIp(a, length, step, count);
    }
    static common::CIpAddress AllOnes() { return common::CIpAddress(0xFFFFFFFFu); }
};

template <>
struct Family<common::CIpv6Address> {
    using RouteData = CWizRouteGenIpv6RouteData;
    static common::CIpv6Address Advance(const common::CIpv6Address& a, uint8_t length, uint32_t step, uint32_t count)
    {
        return a.GetNextIp(length, step, count);
    }
    static common::CIpv6Address AllOnes() { return common::CIpv6Address(~uint64_t{0}, ~uint64_t{0}); }
};

/// A step of 0, or one of 2^L prefixes or more, puts consecutive /L routes
/// on top of each other or around the address space.
void CheckStep(uint32_t step, int prefixLength)
{
    // Passes a non-zero step that is below 2^L for lengths 1 to 31; for lengths of 32 and above,
    // any non-zero step passes. For /2, steps 1 to 3 pass and 4 throws.
    if (step != 0 && (prefixLength >= 32 || step < (uint64_t{1} << prefixLength)))
        return;
    std::ostringstream text;
    text << "Route Wizard Error: a step of " << step << " prefixes leaves no distance between /" << prefixLength
         << " routes.";
    throw framework::CZelInvalidArgument(text.str());
}

} // namespace

template <class Address>
CWizRouteAssignmentOf<Address>::CWizRouteAssignmentOf(CWizRouteGenerator* generator) : CWizRouteAssignment(generator)
{
}

template <class Address>
void CWizRouteAssignmentOf<Address>::AddSkipRange(const Address& start, const Address& end)
{
    // The ends may come in either order; the range is always stored lower end first.
    m_skipRanges.Insert(start <= end ? Range(start, end) : Range(end, start));
}

template <class Address>
void CWizRouteAssignmentOf<Address>::ClearSkipRange()
{
    m_skipRanges.Clear();
}

template <class Address>
void CWizRouteAssignmentOf<Address>::AssignRoutes(CRouteTopologyRouteParamsPrefixRouteCounts& counts,
                                                  PortPrefixRouteCounts& perPort)
{
    // Called only for its assertion, so the run stops here when the parameters are gone.
    GetCheckedRouteParams();
    const std::vector<uint32_t>& routeCounts = counts.GetRouteCounts();
    // Index i holds prefix length i + 1. Every length that has routes is checked before anything
    // is created, so a bad step throws with no routes assigned.
    const uint32_t step = GetRouteStep();
    for (size_t i = 0; i < routeCounts.size(); ++i)
        if (routeCounts[i] != 0)
            CheckStep(step, static_cast<int>(i + 1));

    std::vector<CWizRouteGenPortData*> ports;
    m_routeGenerator->GetPorts(ports);
    m_routesCreated = 0;
    m_firstAddress = Address();
    m_lastAddress = Address();
    Address current;
    bool exhausted = false;
    BlockList blocks;
    // Longest prefixes first. current carries over, so each shorter length starts its search where
    // the previous one stopped.
    for (size_t i = routeCounts.size(); i-- > 0;) {
        const uint32_t n = routeCounts[i];
        if (n == 0)
            continue;
        const int length = static_cast<int>(i + 1);
        SkipIpAddressRange(current, length, n, step, m_skipRanges, blocks, exhausted);
        // Finding no free prefixes at all ends the whole assignment, including every shorter
        // length.
        if (blocks.empty())
            break;
        // Fewer prefixes than asked for means the address space ran out, also
        // where the run was cut at the top without the flag.
        const uint64_t available = std::accumulate(blocks.begin(), blocks.end(), uint64_t{0},
                                                   [](uint64_t sum, const Block& b) { return sum + b.second; });
        // Cuts the per-port counts for this length to what is free: 100 asked for with runs of 60
        // and 20 redistributes 80. The flag also ends the loop after this length.
        if (exhausted || available < n) {
            exhausted = true;
            m_routeGenerator->ReDistributeRouteCounts(static_cast<uint8_t>(i), static_cast<uint32_t>(available), perPort);
        }
        // The ports consume a copy, so blocks still holds the original runs used for the last
        // address below.
        BlockList working = blocks;
        current = working.front().first;
        const Block& lastBlock = blocks.back();
        // The last prefix of the last run is its start advanced count - 1 steps, because Advance
        // by count moves just past count prefixes.
        Address last = lastBlock.second == 0
                           ? lastBlock.first
                           : Family<Address>::Advance(lastBlock.first, static_cast<uint8_t>(length), step, lastBlock.second - 1);
        if (m_firstAddress == Address())
            m_firstAddress = current;
        // Sets the host bits to ones, giving the last address inside that prefix. m_firstAddress
        // keeps the start of the first run over all lengths.
        m_lastAddress = last.SetHost(Family<Address>::AllOnes(), static_cast<uint8_t>(length));

        // p is the port's position in GetPorts, the same index GetPortAt takes. Ports with neither
        // routes nor duplicates for this length are skipped.
        auto& entries = perPort[static_cast<int>(i)];
        for (size_t p = 0; p < ports.size(); ++p) {
            const CRouteEntry& entry = entries[ports[p]];
            if (entry.m_routeCount == 0 && entry.m_dupRouteCount == 0)
                continue;
            CreatePrefixRoutes(static_cast<int>(p), step, entry.m_routeCount, entry.m_dupRouteCount, current, length,
                               working, exhausted);
            // Parameters deleted while a block was handed out end their run.
            if (!GetRouteParams())
                return;
        }
        if (exhausted)
            break;
    }
}

// Takes up to count prefixes from the blocks, starting at index, run by run, and returns how many
// it got; fewer than count means the runs ran out. Each piece goes to the port, and also to the
// duplicate port as SECONDARY when dupPortIndex is 0 or more. Runs shrink in place and index moves
// past spent ones, so a second call continues where the first stopped.
template <class Address>
uint32_t CWizRouteAssignmentOf<Address>::TakeRoutes(int portIndex, int dupPortIndex, uint32_t count,
                                                    CWizRouteGenRouteData::RouteUsage usage, uint32_t step,
                                                    Address& current, int prefixLength, BlockList& blocks, size_t& index)
{
    const auto length = static_cast<uint8_t>(prefixLength);
    uint32_t left = count;
    while (left > 0 && index < blocks.size()) {
        Block& block = blocks[index];
        if (block.second == 0) {
            ++index;
            continue;
        }
        current = block.first;
        const uint32_t take = std::min(left, block.second);
        if (dupPortIndex >= 0)
            CreateRouterRoutes(dupPortIndex, current, length, step, take, CWizRouteGenRouteData::SECONDARY);
        CreateRouterRoutes(portIndex, current, length, step, take, usage);
        // Moves the run's start past the prefixes just taken, so the next port or call begins
        // after them.
        current = Family<Address>::Advance(current, length, step, take);
        block.first = current;
        block.second -= take;
        left -= take;
        if (block.second == 0)
            ++index;
    }
    return count - left;
}

// Gives one port its duplicated routes first, then the rest as unique routes, from the shared
// runs. Duplicates are capped at the route count: 10 routes with 15 duplicates become 10 primary
// and 0 unique.
template <class Address>
void CWizRouteAssignmentOf<Address>::CreatePrefixRoutes(int portIndex, uint32_t step, uint32_t routeCount,
                                                        uint32_t dupRouteCount, Address& current, int prefixLength,
                                                        BlockList& blocks, bool& exhausted)
{
    if (routeCount == 0 && dupRouteCount == 0)
        return;
    const Address entry = current;
    const int dupPort = m_routeGenerator->GetPortIdxForDupRoute(portIndex);
    const uint32_t dups = std::min(dupRouteCount, routeCount);
    size_t index = 0;
    TakeRoutes(portIndex, dupPort, dups, CWizRouteGenRouteData::PRIMARY, step, current, prefixLength, blocks, index);
    TakeRoutes(portIndex, -1, routeCount - dups, CWizRouteGenRouteData::UNIQUE, step, current, prefixLength, blocks,
               index);
    // Drops spent runs from the front, so the next port's index 0 is the first run with prefixes
    // left.
    while (!blocks.empty() && blocks.front().second == 0)
        blocks.erase(blocks.begin());
    // Passing the top of the address space wraps the address.
    if (current < entry)
        exhausted = true;
}

// Splits count prefixes from start over the port's routers, giving the first count % routers one
// extra: 10 over 3 routers gives 4, 3, 3. Each share is cut into ceil(share / RoutesPerBlock) even
// blocks, so a share of 10 with 4 per block gives 4, 3, 3. When multiple blocks are off or the
// size is 0, a share is one block.
template <class Address>
void CWizRouteAssignmentOf<Address>::CreateRouterRoutes(int portIndex, Address start, uint8_t prefixLength,
                                                        uint32_t step, uint32_t count,
                                                        CWizRouteGenRouteData::RouteUsage usage)
{
    CWizRouteGenPortData* port = m_routeGenerator->GetPortAt(portIndex);
    // A missing port or one with no routers gets no routes, though TakeRoutes still counts these
    // prefixes as taken.
    const uint32_t routers = port ? port->GetNumRouters() : 0;
    if (routers == 0)
        return;
    const uint32_t perBlock = IsCreateMultipleRouteBlocks() ? GetRoutesPerBlock() : 0;
    // One route object is reused for every router and block, and its address keeps advancing, so
    // consecutive blocks get consecutive prefixes.
    typename Family<Address>::RouteData route(start, prefixLength, step, 0, usage);
    for (uint32_t r = 0; r < routers; ++r) {
        const uint32_t share = count / routers + (r < count % routers ? 1 : 0);
        if (share == 0)
            continue;
        const uint32_t blockCount = perBlock > 0 ? share / perBlock + (share % perBlock ? 1 : 0) : 1;
        for (uint32_t j = 0; j < blockCount; ++j) {
            // The router objects and the statuses' yields may have deleted the
            // parameters: no block is created for parameters that are gone.
            if (!GetRouteParams())
                return;
            route.m_count = share / blockCount + (j < share % blockCount ? 1 : 0);
            port->AddRoute(static_cast<int>(r), route);
            UpdateStatus(route);
            route.m_address = Family<Address>::Advance(route.m_address, prefixLength, step, route.m_count);
        }
    }
}

// Explicit instantiations for the two address families that Family defines.
template class CWizRouteAssignmentOf<common::CIpAddress>;
template class CWizRouteAssignmentOf<common::CIpv6Address>;

} // namespace zel::kelvane
