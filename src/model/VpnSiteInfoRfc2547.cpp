/*
 * Defines the RFC 2547 layer 3 VPN site, whose route distinguisher must be a non-empty AS:Value or
 * IPv4:Value. At init, each site registers its own dirty handler on the inherited PE address and
 * prefix length and on the route distinguisher.
 */
#include "model/VpnSiteInfoRfc2547.h"

#include "VpnIdentifierPatterns.h"
#include "VpnSiteDirtyRegistration.h"

namespace zel::kelvane {

namespace {

constexpr PropRow s_props[] = {
    {.id = CVpnSiteInfoRfc2547::PROP_ROUTE_DISTINGUISHER, .name = "RouteDistinguisher", .type = PT::String,
     .def = VPN_IDENTIFIER_DEFAULT, .displayName = "Route Distinguisher", .validator = ROUTE_DISTINGUISHER},
};
constexpr ClassDef s_def{
    .cls = {.idlMapped = "na"},
    .props = s_props,
};

/// The properties whose changes make the site's endpoints dirty, in order.
constexpr framework::PropId s_dirtyIds[] = {CL3VpnSiteInfo::PROP_PE_IPV4_ADDR,
    CL3VpnSiteInfo::PROP_PE_IPV4_PREFIX_LENGTH, CVpnSiteInfoRfc2547::PROP_ROUTE_DISTINGUISHER};

} // namespace

KELVANE_DEFINE_META_CLASS(CVpnSiteInfoRfc2547, CL3VpnSiteInfo, s_def)

bool CVpnSiteInfoRfc2547::OnInit()
{
    // Registration is per site: every instance adds its own delegate bound to itself. True is
    // returned whatever the base returns.
    CL3VpnSiteInfo::OnInit();
    RegisterSiteDirtyHandler(*this, s_dirtyIds);
    return true;
}

} // namespace zel::kelvane
