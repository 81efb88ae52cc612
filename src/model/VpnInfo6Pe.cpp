/*
 * Defines the 6PE flavour of VPN information. It has a PE IPv4 address with the shared default and
 * a route distinguisher that defaults to VPN_IDENTIFIER_DEFAULT. Unlike the other VPN information
 * classes, the route distinguisher may also be empty.
 */
#include "model/VpnInfo6Pe.h"

#include "VpnIdentifierPatterns.h"

namespace zel::kelvane {

namespace {

constexpr PropRow s_props[] = {
    {.id = CVpnInfo6Pe::PROP_PE_IPV4_ADDR, .name = "PeIpv4Addr", .type = PT::Ip, .def = PE_ADDRESS_DEFAULT,
     .displayName = PE_ADDRESS_DISPLAY},
    {.id = CVpnInfo6Pe::PROP_ROUTE_DISTINGUISHER, .name = "RouteDistinguisher", .type = PT::String,
     .def = VPN_IDENTIFIER_DEFAULT, .displayName = "Route Distinguisher", .validator = ROUTE_DISTINGUISHER_OR_EMPTY},
};
constexpr ClassDef s_def{
    .cls = {.idlMapped = "na"},
    .props = s_props,
};

} // namespace

KELVANE_DEFINE_META_CLASS(CVpnInfo6Pe, CVpnInfo, s_def)

CVpnInfo6Pe::CVpnInfo6Pe() = default;
CVpnInfo6Pe::~CVpnInfo6Pe() = default;

// Leaves linking the object to its VPN id group wholly to CVpnInfo.
bool CVpnInfo6Pe::OnCreateDefaultChild()
{
    return CVpnInfo::OnCreateDefaultChild();
}

} // namespace zel::kelvane
