/*
 * Defines the LDP VPLS layer 2 VPN site with a VC id range of start, step and count. At init, each
 * site registers its own bound dirty handler on the inherited PE address and prefix length and on
 * the three VC id properties. The BGP VPLS site instead registers one handler for the whole class.
 */
#include "model/VpnSiteInfoVplsLdp.h"

#include "VpnIdentifierPatterns.h"
#include "VpnSiteDirtyRegistration.h"

namespace zel::kelvane {

namespace {

// All three VC id settings start at 1, so a new site covers only the VC id 1.
constexpr PropRow s_props[] = {
    {.id = CVpnSiteInfoVplsLdp::PROP_START_VC_ID, .name = "StartVcId", .type = PT::U32, .def = "1",
     .displayName = "Start VC ID"},
    {.id = CVpnSiteInfoVplsLdp::PROP_VC_ID_STEP, .name = "VcIdStep", .type = PT::U32, .def = "1",
     .displayName = "VC ID Step"},
    {.id = CVpnSiteInfoVplsLdp::PROP_VC_ID_COUNT, .name = "VcIdCount", .type = PT::U32, .def = "1",
     .displayName = "VC ID Count"},
};
constexpr ClassDef s_def{
    .cls = {.idlMapped = "na"},
    .props = s_props,
};

/// The properties whose changes make the site's endpoints dirty, in order.
constexpr framework::PropId s_dirtyIds[] = {CL2VpnSiteInfo::PROP_PE_IPV4_ADDR,
    CL2VpnSiteInfo::PROP_PE_IPV4_PREFIX_LENGTH, CVpnSiteInfoVplsLdp::PROP_START_VC_ID,
    CVpnSiteInfoVplsLdp::PROP_VC_ID_STEP, CVpnSiteInfoVplsLdp::PROP_VC_ID_COUNT};

} // namespace

KELVANE_DEFINE_META_CLASS(CVpnSiteInfoVplsLdp, CL2VpnSiteInfo, s_def)

bool CVpnSiteInfoVplsLdp::OnInit()
{
    // Base initialisation comes first, then the per-site registration. True is returned regardless
    // of the base result.
    CL2VpnSiteInfo::OnInit();
    RegisterSiteDirtyHandler(*this, s_dirtyIds);
    return true;
}

} // namespace zel::kelvane
