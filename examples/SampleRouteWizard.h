#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "frame/MetaClassPattern.h"
#include "routegen/ProtocolRouteGenParams.h"

namespace zel::sample {

/// The BGP route wizard of the sample plug-in. Its route-generation children
/// (IPv4 or IPv6 parameters) give the routes of its selected routers; the
/// generated blocks are tallied and summed up in the summary. The
/// sample keeps the first addresses of each family for its routers' own
/// interfaces: 1.0.0.0/16 and 2000::/64 are never generated.
class CSampleRouteWizard : public kelvane::CProtocolRouteGenParams {
    KELVANE_DECLARE_META_CLASS_WITH_ID(0x07003000, SampleRouteWizard)

    void GenerateRoutes() override;
    void DeleteRoutes() override;
    bool RoutesExist() override { return m_blocks != 0; }
    /// "N route blocks, M routes; first IPv4 block A/L; first IPv6 block B/L;
    /// K skip ranges", the first blocks only for the families generated.
    std::string GetSummaryInformation() override;

protected:
    CSampleRouteWizard() = default;
    ~CSampleRouteWizard() override = default;

private:
    /// The generator, ports and routers one call of GenerateRoutes shares
    /// between its parameters.
    struct Run;

    /// One generator run for the parameters; false when the wizard was
    /// deleted meanwhile, and then nothing of it is touched.
    bool Generate(kelvane::CRouteGenParams& params, Run& run);

    uint32_t m_blocks = 0;
    uint64_t m_routes = 0;
    size_t m_skipRanges = 0;
    std::string m_firstIpv4;
    std::string m_firstIpv6;
};

} // namespace zel::sample
