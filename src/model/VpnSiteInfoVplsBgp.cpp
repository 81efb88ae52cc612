/*
 * Defines the BGP VPLS layer 2 VPN site with a VE id range (start, step, count), a route
 * distinguisher and a route target. Unlike the other site classes, it registers the static
 * OnEndpointDirty once for the whole class on seven properties: the two inherited PE settings and
 * its own five. A change on any such site therefore reaches that one handler.
 */
#include "model/VpnSiteInfoVplsBgp.h"

#include "VpnIdentifierPatterns.h"
#include "VpnSiteDirtyRegistration.h"

namespace zel::kelvane {

namespace {

// The VE id range starts at 1 with step 1 and count 1, so a new site covers the single VE id 1.
constexpr PropRow s_props[] = {
    {.id = CVpnSiteInfoVplsBgp::PROP_START_VE_ID, .name = "StartVeId", .type = PT::U32, .def = "1",
     .displayName = "Start Ve ID"},
    {.id = CVpnSiteInfoVplsBgp::PROP_VE_ID_STEP, .name = "VeIdStep", .type = PT::U32, .def = "1",
     .displayName = "Ve ID Step"},
    {.id = CVpnSiteInfoVplsBgp::PROP_VE_ID_COUNT, .name = "VeIdCount", .type = PT::U32, .def = "1",
     .displayName = "Ve ID Count"},
    {.id = CVpnSiteInfoVplsBgp::PROP_ROUTE_DISTINGUISHER, .name = "RouteDistinguisher", .type = PT::String,
     .def = VPN_IDENTIFIER_DEFAULT, .displayName = "Route Distinguisher", .validator = ROUTE_DISTINGUISHER},
    {.id = CVpnSiteInfoVplsBgp::PROP_ROUTE_TARGET, .name = "RouteTarget", .type = PT::String,
     .def = VPN_IDENTIFIER_DEFAULT, .displayName = "Route Target", .validator = ROUTE_TARGET},
};
constexpr ClassDef s_def{
    .cls = {.idlMapped = "na"},
    .props = s_props,
};

/// The properties whose changes make the site's endpoints dirty, in order.
constexpr framework::PropId s_dirtyIds[] = {CL2VpnSiteInfo::PROP_PE_IPV4_ADDR,
    CL2VpnSiteInfo::PROP_PE_IPV4_PREFIX_LENGTH, CVpnSiteInfoVplsBgp::PROP_ROUTE_DISTINGUISHER,
    CVpnSiteInfoVplsBgp::PROP_ROUTE_TARGET, CVpnSiteInfoVplsBgp::PROP_START_VE_ID, CVpnSiteInfoVplsBgp::PROP_VE_ID_STEP,
    CVpnSiteInfoVplsBgp::PROP_VE_ID_COUNT};

} // namespace

KELVANE_DEFINE_META_CLASS(CVpnSiteInfoVplsBgp, CL2VpnSiteInfo, s_def)

namespace {
/// The registration serves every VPLS BGP site: it is made by the first.
bool s_dirtyHandlersRegistered = false;
} // namespace

bool CVpnSiteInfoVplsBgp::OnInit()
{
    // The base result is ignored; this method always returns true.
    CL2VpnSiteInfo::OnInit();
    // The flag is shared by the whole file, not kept per object. The first site to initialise
    // registers for the class and later sites skip the step, so the handler is added once rather
    // than once per site. The shown code never resets the flag.
    if (!s_dirtyHandlersRegistered) {
        RegisterAnySiteDirtyHandler(GetMetaClass(), s_dirtyIds);
        s_dirtyHandlersRegistered = true;
    }
    return true;
}

} // namespace zel::kelvane
