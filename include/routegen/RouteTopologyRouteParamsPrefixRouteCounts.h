#pragma once

#include <cstdint>
#include <vector>

#include "frame/Export.h"
#include "framework/Property.h"

namespace zel::kelvane {

class CRouteGenParams;
class CWizRouteGenerator;

/// How many routes of each prefix length one route generation creates, and
/// how many of them are duplicated on a second port. Element i of both lists
/// is prefix length i + 1; after CalcPrefixRouteCounts both hold one element
/// per prefix length of the family, and a duplicate count never exceeds its
/// route count.
class KELVANE_EXPORT CRouteTopologyRouteParamsPrefixRouteCounts {
public:
    CRouteTopologyRouteParamsPrefixRouteCounts(CWizRouteGenerator* generator, CRouteGenParams* params);
    CRouteTopologyRouteParamsPrefixRouteCounts(const CRouteTopologyRouteParamsPrefixRouteCounts&) = default;
    CRouteTopologyRouteParamsPrefixRouteCounts& operator=(const CRouteTopologyRouteParamsPrefixRouteCounts&) = default;
    ~CRouteTopologyRouteParamsPrefixRouteCounts() = default;

    /// Fills both lists from the parameters, starting from zero each time.
    /// A count above what the address space holds is lowered.
    void CalcPrefixRouteCounts();
    /// The longest prefix length with routes, 0 when there is none.
    uint8_t GetMaxUsedPrefixLength() const;

    const std::vector<uint32_t>& GetRouteCounts() const { return m_routeCounts; }
    const std::vector<uint32_t>& GetDupRouteCounts() const { return m_dupRouteCounts; }
    CWizRouteGenerator* GetRouteGenerator() const { return m_routeGenerator; }

protected:
    void CalcFixedPrefixRouteCounts();
    void CalcEvenPrefixRouteCounts();
    void CalcExponentialPrefixRouteCounts();
    void CalcCustomPrefixRouteCounts(framework::CollectionProperty<double>& dist);

private:
    void CalcDistributionPrefixRouteCounts();
    /// Sets a prefix length's count and its duplicates.
    void SetCount(size_t index, uint32_t count);
    /// Gives the rest of `count` after the per-prefix counts to `index`, or
    /// takes an excess away from the largest counts, so the counts add up to
    /// `count`.
    void SettleRemainder(uint32_t count, size_t index);

    CWizRouteGenerator* m_routeGenerator;
    CRouteGenParams* m_routeParams;
    std::vector<uint32_t> m_routeCounts;
    std::vector<uint32_t> m_dupRouteCounts;
};

} // namespace zel::kelvane
