/*
 * Declares the abstract layer 2 VPN site's attached PE address, which uses the shared default, and
 * its prefix length, which starts at 32. The VPLS site classes list both among their dirty-making
 * properties.
 */
#include "model/L2VpnSiteInfo.h"

#include "VpnIdentifierPatterns.h"

namespace zel::kelvane {

namespace {

constexpr PropRow s_props[] = {
    {.id = CL2VpnSiteInfo::PROP_PE_IPV4_ADDR, .name = "PeIpv4Addr", .type = PT::Ip, .def = PE_ADDRESS_DEFAULT,
     .displayName = PE_ADDRESS_DISPLAY},
    {.id = CL2VpnSiteInfo::PROP_PE_IPV4_PREFIX_LENGTH, .name = "PeIpv4PrefixLength", .type = PT::U8, .def = "32",
     .displayName = "Attached PE IPv4 Prefix Length"},
};
constexpr ClassDef s_def{
    .cls = {.idlMapped = "na"},
    .props = s_props,
};

} // namespace

KELVANE_DEFINE_ABSTRACT_META_CLASS(CL2VpnSiteInfo, core::CVpnSiteInfo, s_def)

} // namespace zel::kelvane
