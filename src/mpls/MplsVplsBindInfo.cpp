/*
 * Registers the meta class of CMplsVplsBindInfo on core::CMplsBindInfo with the VPLS binding's
 * four properties: 16-bit far-end and near-end VE IDs defaulting to 0, and a route distinguisher
 * and route-target list kept as text, defaulting to "100:1" and checked by the VPN identifier
 * patterns.
 */
#include "mpls/MplsVplsBindInfo.h"

#include "frame/MetaClassBuilder.h"
#include "model/VpnIdentifierPatterns.h"

namespace zel::kelvane {
namespace {

constexpr PropRow s_props[] = {
    {.id = CMplsVplsBindInfo::PROP_FAR_END_VE_ID, .name = "FarEndVeId", .type = PT::U16, .def = "0",
     .displayName = "Far End VE ID"},
    {.id = CMplsVplsBindInfo::PROP_NEAR_END_VE_ID, .name = "NearEndVeId", .type = PT::U16, .def = "0",
     .displayName = "Near End VE ID"},
    {.id = CMplsVplsBindInfo::PROP_ROUTE_DISTINGUISHER, .name = "RouteDistinguisher", .type = PT::String,
     .def = "100:1", .displayName = "Route Distinguisher", .validator = ROUTE_DISTINGUISHER},
    {.id = CMplsVplsBindInfo::PROP_ROUTE_TARGET, .name = "RouteTarget", .type = PT::String, .def = "100:1",
     .displayName = "Route Target", .validator = ROUTE_TARGET_LIST},
};
constexpr ClassDef s_def{
    .props = s_props,
};

} // namespace

KELVANE_DEFINE_META_CLASS(CMplsVplsBindInfo, core::CMplsBindInfo, s_def)

} // namespace zel::kelvane
