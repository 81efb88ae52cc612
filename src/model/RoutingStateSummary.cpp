#include "model/RoutingStateSummary.h"

#include "frame/MetaClassBuilder.h"

namespace zel::kelvane {

namespace {

constexpr PropRow s_props[] = {
    {.index = 1, .name = "NotStartedCount", .type = PT::U32, .def = "0", .category = "result",
     .displayName = "Not Started Count", .isReadOnly = true},
    {.index = 2, .name = "RouterUpCount", .type = PT::U32, .def = "0", .category = "result",
     .displayName = "Routers Up Count", .isReadOnly = true},
    {.index = 3, .name = "RouterDownCount", .type = PT::U32, .def = "0", .category = "result",
     .displayName = "Routers Down Count", .isReadOnly = true},
};
constexpr ClassDef s_def{
    .cls = {.id = 0x0603F000, .name = "RoutingStateSummary", .baseClass = "framework.Result", .canCreate = false,
            .idlMapped = "na"},
    .props = s_props,
};

} // namespace

KELVANE_DEFINE_ABSTRACT_META_CLASS(CRoutingStateSummary, framework::CResult, s_def)

} // namespace zel::kelvane
