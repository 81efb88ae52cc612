/*
 * Registers the concrete IPv6 VPN binding info. It adds a route distinguisher string, validated by
 * ROUTE_DISTINGUISHER and defaulting to 100:1, to the inherited IPv6 range.
 */
#include "mpls/MplsIpv6VpnBindInfo.h"

#include "frame/MetaClassBuilder.h"
#include "model/VpnIdentifierPatterns.h"

namespace zel::kelvane {
namespace {

constexpr PropRow s_props[] = {
    {.id = CMplsIpv6VpnBindInfo::PROP_ROUTE_DISTINGUISHER, .name = "RouteDistinguisher", .type = PT::String,
     .def = "100:1", .displayName = "Route Distinguisher", .validator = ROUTE_DISTINGUISHER},
};
constexpr ClassDef s_def{
    .props = s_props,
};

} // namespace

KELVANE_DEFINE_META_CLASS(CMplsIpv6VpnBindInfo, CMplsIpv6BindInfo, s_def)

} // namespace zel::kelvane
