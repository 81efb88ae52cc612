/*
 * Defines the PWE3 flavour of VPN information: a PE IPv4 address with the shared default and a
 * 32-bit VC id that starts at 1. Creating it as a default child links it to its VPN id group
 * through CVpnInfo.
 */
#include "model/VpnInfoPwe3.h"

#include "VpnIdentifierPatterns.h"

namespace zel::kelvane {

namespace {

constexpr PropRow s_props[] = {
    {.id = CVpnInfoPwe3::PROP_PE_IPV4_ADDR, .name = "PeIpv4Addr", .type = PT::Ip, .def = PE_ADDRESS_DEFAULT,
     .displayName = PE_ADDRESS_DISPLAY},
    {.id = CVpnInfoPwe3::PROP_VC_ID, .name = "VcId", .type = PT::U32, .def = "1", .displayName = "VC ID"},
};
constexpr ClassDef s_def{
    .cls = {.idlMapped = "na"},
    .props = s_props,
};

} // namespace

KELVANE_DEFINE_META_CLASS(CVpnInfoPwe3, CVpnInfo, s_def)

CVpnInfoPwe3::CVpnInfoPwe3() = default;
CVpnInfoPwe3::~CVpnInfoPwe3() = default;

bool CVpnInfoPwe3::OnCreateDefaultChild()
{
    return CVpnInfo::OnCreateDefaultChild();
}

} // namespace zel::kelvane
