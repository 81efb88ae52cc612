#include "model/VpnInfoVpls.h"

#include "VpnIdentifierPatterns.h"

namespace zel::kelvane {

namespace {

constexpr PropRow s_props[] = {
    {.index = 1, .name = "PeIpv4Addr", .type = PT::Ip, .def = PE_ADDRESS_DEFAULT, .displayName = PE_ADDRESS_DISPLAY},
    {.index = 2, .name = "RouteDistinguisher", .type = PT::String, .def = VPN_IDENTIFIER_DEFAULT,
     .displayName = "Route Distinguisher", .validator = ROUTE_DISTINGUISHER},
    {.index = 3, .name = "RouteTarget", .type = PT::String, .def = VPN_IDENTIFIER_DEFAULT,
     .displayName = "Route Target", .validator = ROUTE_TARGET},
};
constexpr ClassDef s_def{
    .cls = {.id = 0x0603D000, .name = "VpnInfoVpls", .baseClass = "VpnInfo", .idlMapped = "na"},
    .props = s_props,
};

} // namespace

KELVANE_DEFINE_META_CLASS(CVpnInfoVpls, CVpnInfo, s_def)

CVpnInfoVpls::CVpnInfoVpls() = default;
CVpnInfoVpls::~CVpnInfoVpls() = default;

} // namespace zel::kelvane
