#include "model/VpnSiteInfoRfc2547.h"

#include "VpnIdentifierPatterns.h"
#include "VpnSiteDirtyRegistration.h"

namespace zel::kelvane {

namespace {

constexpr PropRow s_props[] = {
    {.index = 1, .name = "RouteDistinguisher", .type = PT::String, .def = VPN_IDENTIFIER_DEFAULT,
     .displayName = "Route Distinguisher", .validator = ROUTE_DISTINGUISHER},
};
constexpr ClassDef s_def{
    .cls = {.id = 0x06036000, .name = "VpnSiteInfoRfc2547", .baseClass = "L3VpnSiteInfo", .idlMapped = "na"},
    .props = s_props,
};

/// The properties whose changes make the site's endpoints dirty, in order.
constexpr framework::PropId s_dirtyIds[] = {0x06035001, 0x06035002, 0x06036001};

} // namespace

KELVANE_DEFINE_META_CLASS(CVpnSiteInfoRfc2547, CL3VpnSiteInfo, s_def)

bool CVpnSiteInfoRfc2547::OnInit()
{
    CL3VpnSiteInfo::OnInit();
    RegisterSiteDirtyHandler(*this, s_dirtyIds);
    return true;
}

} // namespace zel::kelvane
