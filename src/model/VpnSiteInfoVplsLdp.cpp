#include "model/VpnSiteInfoVplsLdp.h"

#include "VpnIdentifierPatterns.h"
#include "VpnSiteDirtyRegistration.h"

namespace zel::kelvane {

namespace {

constexpr PropRow s_props[] = {
    {.index = 1, .name = "StartVcId", .type = PT::U32, .def = "1", .displayName = "Start VC ID"},
    {.index = 2, .name = "VcIdStep", .type = PT::U32, .def = "1", .displayName = "VC ID Step"},
    {.index = 3, .name = "VcIdCount", .type = PT::U32, .def = "1", .displayName = "VC ID Count"},
};
constexpr ClassDef s_def{
    .cls = {.id = 0x06039000, .name = "VpnSiteInfoVplsLdp", .baseClass = "L2VpnSiteInfo", .idlMapped = "na"},
    .props = s_props,
};

/// The properties whose changes make the site's endpoints dirty, in order.
constexpr framework::PropId s_dirtyIds[] = {0x06034001, 0x06034002, 0x06039001, 0x06039002, 0x06039003};

} // namespace

KELVANE_DEFINE_META_CLASS(CVpnSiteInfoVplsLdp, CL2VpnSiteInfo, s_def)

bool CVpnSiteInfoVplsLdp::OnInit()
{
    CL2VpnSiteInfo::OnInit();
    RegisterSiteDirtyHandler(*this, s_dirtyIds);
    return true;
}

} // namespace zel::kelvane
