#include "mpls/MplsIpv6VpnBindInfo.h"

#include "frame/MetaClassBuilder.h"
#include "mpls/BindInfoPatterns.h"

namespace zel::kelvane {
namespace {

constexpr PropRow s_props[] = {
    {.index = 1, .name = "RouteDistinguisher", .type = PT::String, .def = "100:1", .displayName = "Route Distinguisher",
     .validator = Pattern(ROUTE_DISTINGUISHER_PATTERN, ROUTE_DISTINGUISHER_MESSAGE)},
};
constexpr ClassDef s_def{
    .cls = {.id = 0x06010000, .name = "MplsIpv6VpnBindInfo", .baseClass = "MplsIpv6BindInfo"},
    .props = s_props,
};

} // namespace

KELVANE_DEFINE_META_CLASS(CMplsIpv6VpnBindInfo, CMplsIpv6BindInfo, s_def)

} // namespace zel::kelvane
