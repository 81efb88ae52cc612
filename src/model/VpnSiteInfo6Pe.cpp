/*
 * Defines the 6PE layer 3 VPN site and adds a route distinguisher that may be empty. At init, each
 * site registers its own dirty handler on the PE address, the prefix length and the route
 * distinguisher, so editing any of them marks that site's endpoints dirty.
 */
#include "model/VpnSiteInfo6Pe.h"

#include "VpnIdentifierPatterns.h"
#include "VpnSiteDirtyRegistration.h"

namespace zel::kelvane {

namespace {

constexpr PropRow s_props[] = {
    {.id = CVpnSiteInfo6Pe::PROP_ROUTE_DISTINGUISHER, .name = "RouteDistinguisher", .type = PT::String,
     .def = VPN_IDENTIFIER_DEFAULT, .displayName = "Route Distinguisher", .validator = ROUTE_DISTINGUISHER_OR_EMPTY},
};
constexpr ClassDef s_def{
    .cls = {.idlMapped = "na"},
    .props = s_props,
};

/// The properties whose changes make the site's endpoints dirty, in order.
constexpr framework::PropId s_dirtyIds[] = {CL3VpnSiteInfo::PROP_PE_IPV4_ADDR,
    CL3VpnSiteInfo::PROP_PE_IPV4_PREFIX_LENGTH, CVpnSiteInfo6Pe::PROP_ROUTE_DISTINGUISHER};

} // namespace

KELVANE_DEFINE_META_CLASS(CVpnSiteInfo6Pe, CL3VpnSiteInfo, s_def)

bool CVpnSiteInfo6Pe::OnInit()
{
    // Base initialisation runs first and its result is ignored. This OnInit always returns true
    // after registering the per-site handlers.
    CL3VpnSiteInfo::OnInit();
    RegisterSiteDirtyHandler(*this, s_dirtyIds);
    return true;
}

} // namespace zel::kelvane
