/*
 * Registers the concrete IPv4 VPN binding info. It adds a route distinguisher string, validated by
 * ROUTE_DISTINGUISHER and defaulting to 100:1, to the inherited IPv4 range.
 */
#include "mpls/MplsIpv4VpnBindInfo.h"

#include "frame/MetaClassBuilder.h"
#include "model/VpnIdentifierPatterns.h"

namespace zel::kelvane {
namespace {

constexpr PropRow s_props[] = {
    {.id = CMplsIpv4VpnBindInfo::PROP_ROUTE_DISTINGUISHER, .name = "RouteDistinguisher", .type = PT::String,
     .def = "100:1", .displayName = "Route Distinguisher", .validator = ROUTE_DISTINGUISHER},
};
constexpr ClassDef s_def{
    .props = s_props,
};

} // namespace

KELVANE_DEFINE_META_CLASS(CMplsIpv4VpnBindInfo, CMplsIpv4BindInfo, s_def)

} // namespace zel::kelvane
