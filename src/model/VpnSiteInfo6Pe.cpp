#include "model/VpnSiteInfo6Pe.h"

#include "VpnIdentifierPatterns.h"
#include "VpnSiteDirtyRegistration.h"

namespace zel::kelvane {

namespace {

constexpr PropRow s_props[] = {
    {.index = 1, .name = "RouteDistinguisher", .type = PT::String, .def = VPN_IDENTIFIER_DEFAULT,
     .displayName = "Route Distinguisher", .validator = ROUTE_DISTINGUISHER_OR_EMPTY},
};
constexpr ClassDef s_def{
    .cls = {.id = 0x06037000, .name = "VpnSiteInfo6Pe", .baseClass = "L3VpnSiteInfo", .idlMapped = "na"},
    .props = s_props,
};

/// The properties whose changes make the site's endpoints dirty, in order.
constexpr framework::PropId s_dirtyIds[] = {0x06035001, 0x06035002, 0x06037001};

} // namespace

KELVANE_DEFINE_META_CLASS(CVpnSiteInfo6Pe, CL3VpnSiteInfo, s_def)

bool CVpnSiteInfo6Pe::OnInit()
{
    CL3VpnSiteInfo::OnInit();
    RegisterSiteDirtyHandler(*this, s_dirtyIds);
    return true;
}

} // namespace zel::kelvane
