/*
 * Defines the RFC 2547 flavour of VPN information. It has the shared PE address default and a
 * route distinguisher that must match AS:Value or IPv4:Value. Unlike the 6PE class, no empty value
 * is accepted.
 */
#include "model/VpnInfoRfc2547.h"

#include "VpnIdentifierPatterns.h"

namespace zel::kelvane {

namespace {

constexpr PropRow s_props[] = {
    {.id = CVpnInfoRfc2547::PROP_PE_IPV4_ADDR, .name = "PeIpv4Addr", .type = PT::Ip, .def = PE_ADDRESS_DEFAULT,
     .displayName = PE_ADDRESS_DISPLAY},
    {.id = CVpnInfoRfc2547::PROP_ROUTE_DISTINGUISHER, .name = "RouteDistinguisher", .type = PT::String,
     .def = VPN_IDENTIFIER_DEFAULT, .displayName = "Route Distinguisher", .validator = ROUTE_DISTINGUISHER},
};
constexpr ClassDef s_def{
    .cls = {.idlMapped = "na"},
    .props = s_props,
};

} // namespace

KELVANE_DEFINE_META_CLASS(CVpnInfoRfc2547, CVpnInfo, s_def)

CVpnInfoRfc2547::CVpnInfoRfc2547() = default;
CVpnInfoRfc2547::~CVpnInfoRfc2547() = default;

// Default-child creation, including the link to the VPN id group, is left entirely to CVpnInfo.
bool CVpnInfoRfc2547::OnCreateDefaultChild()
{
    return CVpnInfo::OnCreateDefaultChild();
}

} // namespace zel::kelvane
