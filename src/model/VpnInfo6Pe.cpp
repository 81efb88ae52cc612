#include "model/VpnInfo6Pe.h"

#include "VpnIdentifierPatterns.h"

namespace zel::kelvane {

namespace {

constexpr PropRow s_props[] = {
    {.index = 1, .name = "PeIpv4Addr", .type = PT::Ip, .def = PE_ADDRESS_DEFAULT, .displayName = PE_ADDRESS_DISPLAY},
    {.index = 2, .name = "RouteDistinguisher", .type = PT::String, .def = VPN_IDENTIFIER_DEFAULT,
     .displayName = "Route Distinguisher", .validator = ROUTE_DISTINGUISHER_OR_EMPTY},
};
constexpr ClassDef s_def{
    .cls = {.id = 0x0603C000, .name = "VpnInfo6Pe", .baseClass = "VpnInfo", .idlMapped = "na"},
    .props = s_props,
};

} // namespace

KELVANE_DEFINE_META_CLASS(CVpnInfo6Pe, CVpnInfo, s_def)

CVpnInfo6Pe::CVpnInfo6Pe() = default;
CVpnInfo6Pe::~CVpnInfo6Pe() = default;

} // namespace zel::kelvane
