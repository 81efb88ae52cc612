#include "mpls/MplsVplsBindInfo.h"

#include "frame/MetaClassBuilder.h"
#include "mpls/BindInfoPatterns.h"

namespace zel::kelvane {
namespace {

constexpr PropRow s_props[] = {
    {.index = 1, .name = "FarEndVeId", .type = PT::U16, .def = "0", .displayName = "Far End VE ID"},
    {.index = 2, .name = "NearEndVeId", .type = PT::U16, .def = "0", .displayName = "Near End VE ID"},
    {.index = 3, .name = "RouteDistinguisher", .type = PT::String, .def = "100:1", .displayName = "Route Distinguisher",
     .validator = Pattern(ROUTE_DISTINGUISHER_PATTERN, ROUTE_DISTINGUISHER_MESSAGE)},
    {.index = 4, .name = "RouteTarget", .type = PT::String, .def = "100:1", .displayName = "Route Target",
     .validator = Pattern(ROUTE_TARGET_PATTERN, ROUTE_TARGET_MESSAGE)},
};
constexpr ClassDef s_def{
    .cls = {.id = 0x0600E000, .name = "MplsVplsBindInfo", .baseClass = "core.MplsBindInfo"},
    .props = s_props,
};

} // namespace

KELVANE_DEFINE_META_CLASS(CMplsVplsBindInfo, core::CMplsBindInfo, s_def)

} // namespace zel::kelvane
