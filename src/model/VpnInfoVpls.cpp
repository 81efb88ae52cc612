/*
 * Defines the VPLS flavour of VPN information, with a PE address, a route distinguisher and a
 * single route target. Default-child creation goes through CVpnInfo unchanged.
 */
#include "model/VpnInfoVpls.h"

#include "VpnIdentifierPatterns.h"

namespace zel::kelvane {

namespace {

// The route distinguisher and route target both start as VPN_IDENTIFIER_DEFAULT and are checked
// against the AS:Value or IPv4:Value patterns. The target uses the single-target pattern, not the
// list pattern.
constexpr PropRow s_props[] = {
    {.id = CVpnInfoVpls::PROP_PE_IPV4_ADDR, .name = "PeIpv4Addr", .type = PT::Ip, .def = PE_ADDRESS_DEFAULT,
     .displayName = PE_ADDRESS_DISPLAY},
    {.id = CVpnInfoVpls::PROP_ROUTE_DISTINGUISHER, .name = "RouteDistinguisher", .type = PT::String,
     .def = VPN_IDENTIFIER_DEFAULT, .displayName = "Route Distinguisher", .validator = ROUTE_DISTINGUISHER},
    {.id = CVpnInfoVpls::PROP_ROUTE_TARGET, .name = "RouteTarget", .type = PT::String, .def = VPN_IDENTIFIER_DEFAULT,
     .displayName = "Route Target", .validator = ROUTE_TARGET},
};
constexpr ClassDef s_def{
    .cls = {.idlMapped = "na"},
    .props = s_props,
};

} // namespace

KELVANE_DEFINE_META_CLASS(CVpnInfoVpls, CVpnInfo, s_def)

CVpnInfoVpls::CVpnInfoVpls() = default;
CVpnInfoVpls::~CVpnInfoVpls() = default;

bool CVpnInfoVpls::OnCreateDefaultChild()
{
    return CVpnInfo::OnCreateDefaultChild();
}

} // namespace zel::kelvane
