#include "model/VpnSiteInfoVplsBgp.h"

#include <mutex>

#include "VpnIdentifierPatterns.h"
#include "VpnSiteDirtyRegistration.h"

namespace zel::kelvane {

namespace {

constexpr PropRow s_props[] = {
    {.index = 1, .name = "StartVeId", .type = PT::U32, .def = "1", .displayName = "Start Ve ID"},
    {.index = 2, .name = "VeIdStep", .type = PT::U32, .def = "1", .displayName = "Ve ID Step"},
    {.index = 3, .name = "VeIdCount", .type = PT::U32, .def = "1", .displayName = "Ve ID Count"},
    {.index = 4, .name = "RouteDistinguisher", .type = PT::String, .def = VPN_IDENTIFIER_DEFAULT,
     .displayName = "Route Distinguisher", .validator = ROUTE_DISTINGUISHER},
    {.index = 5, .name = "RouteTarget", .type = PT::String, .def = VPN_IDENTIFIER_DEFAULT,
     .displayName = "Route Target", .validator = ROUTE_TARGET},
};
constexpr ClassDef s_def{
    .cls = {.id = 0x06038000, .name = "VpnSiteInfoVplsBgp", .baseClass = "L2VpnSiteInfo", .idlMapped = "na"},
    .props = s_props,
};

/// The properties whose changes make the site's endpoints dirty, in order.
constexpr framework::PropId s_dirtyIds[] = {0x06034001, 0x06034002, 0x06038004, 0x06038005,
                                            0x06038001, 0x06038002, 0x06038003};

} // namespace

KELVANE_DEFINE_META_CLASS(CVpnSiteInfoVplsBgp, CL2VpnSiteInfo, s_def)

namespace {
std::once_flag s_dirtyHandlersRegistered;
} // namespace

bool CVpnSiteInfoVplsBgp::OnInit()
{
    CL2VpnSiteInfo::OnInit();
    // Sites may be created on several threads: the registration is made once.
    std::call_once(s_dirtyHandlersRegistered, [this] { RegisterAnySiteDirtyHandler(GetMetaClass(), s_dirtyIds); });
    return true;
}

} // namespace zel::kelvane
