/*
 * Defines the abstract routing state summary result with three read-only 32-bit counters in the
 * "result" category, all zero by default: routers not started, routers up and routers down.
 * CAbstOspfStateSummary builds on it with per-state counts.
 */
#include "model/RoutingStateSummary.h"

#include "frame/MetaClassBuilder.h"

namespace zel::kelvane {

namespace {

constexpr PropRow s_props[] = {
    {.id = CRoutingStateSummary::PROP_NOT_STARTED_COUNT, .name = "NotStartedCount", .type = PT::U32, .def = "0",
     .category = "result", .displayName = "Not Started Count", .isReadOnly = true},
    {.id = CRoutingStateSummary::PROP_ROUTER_UP_COUNT, .name = "RouterUpCount", .type = PT::U32, .def = "0",
     .category = "result", .displayName = "Routers Up Count", .isReadOnly = true},
    {.id = CRoutingStateSummary::PROP_ROUTER_DOWN_COUNT, .name = "RouterDownCount", .type = PT::U32, .def = "0",
     .category = "result", .displayName = "Routers Down Count", .isReadOnly = true},
};
constexpr ClassDef s_def{
    .cls = {.idlMapped = "na"},
    .props = s_props,
};

} // namespace

KELVANE_DEFINE_ABSTRACT_META_CLASS(CRoutingStateSummary, framework::CResult, s_def)

} // namespace zel::kelvane
