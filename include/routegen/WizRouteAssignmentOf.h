#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "common/IpAddress.h"
#include "common/Ipv6Address.h"
#include "frame/ValueRangeUnion.h"
#include "routegen/WizRouteAssignment.h"
#include "routegen/WizRouteGenRouteData.h"

namespace zel::kelvane {

/// The route assignment of one address family: hands out the prefixes of
/// each prefix length from the lowest usable address up, clear of the skip
/// ranges, and cuts each port's share into blocks per router. Generated
/// routes never overlap: where the addresses run out, that prefix length
/// takes what is left and no shorter one is served.
template <class Address>
class KELVANE_EXPORT CWizRouteAssignmentOf : public CWizRouteAssignment {
public:
    using Range = CValueRange<Address>;
    using RangeUnion = CValueRangeUnion<Range>;
    /// A run of prefixes: its first address and its number of prefixes.
    using Block = std::pair<Address, uint32_t>;
    using BlockList = std::vector<Block>;

    explicit CWizRouteAssignmentOf(CWizRouteGenerator* generator);

    /// Throws CZelInvalidArgument, before any block is created, when a prefix
    /// length to be generated leaves no distance between its routes.
    void AssignRoutes(CRouteTopologyRouteParamsPrefixRouteCounts& counts, PortPrefixRouteCounts& perPort) override;

    /// Excludes [start, end] as well; bounds given the wrong way round are
    /// swapped, so the range between them is excluded.
    void AddSkipRange(const Address& start, const Address& end);
    void ClearSkipRange();
    const RangeUnion& GetSkipRanges() const { return m_skipRanges; }
    const Address& GetFirstAddress() const { return m_firstAddress; }
    const Address& GetLastAddress() const { return m_lastAddress; }

protected:
    void CreatePrefixRoutes(int portIndex, uint32_t step, uint32_t routeCount, uint32_t dupRouteCount,
                            Address& current, int prefixLength, BlockList& blocks, bool& exhausted);
    void CreateRouterRoutes(int portIndex, Address start, uint8_t prefixLength, uint32_t step, uint32_t count,
                            CWizRouteGenRouteData::RouteUsage usage);

    RangeUnion m_skipRanges;
    Address m_firstAddress;
    Address m_lastAddress;

private:
    /// Takes up to `count` routes from the front of `blocks`, from block
    /// `index` on, creating them on `portIndex` (and, for duplicates, first on
    /// `dupPortIndex`). Returns how many it took.
    uint32_t TakeRoutes(int portIndex, int dupPortIndex, uint32_t count, CWizRouteGenRouteData::RouteUsage usage,
                        uint32_t step, Address& current, int prefixLength, BlockList& blocks, size_t& index);
};

// The instantiations are exported explicitly: the address classes carry no
// visibility of their own, which would otherwise hide them.
extern template class KELVANE_EXPORT CWizRouteAssignmentOf<common::CIpAddress>;
extern template class KELVANE_EXPORT CWizRouteAssignmentOf<common::CIpv6Address>;

} // namespace zel::kelvane
