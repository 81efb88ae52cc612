/*
 * Defines the routing result class on CResult with two 32-bit handle properties, BllHandle and
 * SecondaryHandle. Both start at 0 and use the display name "handle".
 */
#include "model/RoutingResult.h"

#include "frame/MetaClassBuilder.h"

namespace zel::kelvane {

namespace {

constexpr PropRow s_props[] = {
    {.id = CRoutingResult::PROP_BLL_HANDLE, .name = "BllHandle", .type = PT::U32, .def = "0", .displayName = "handle"},
    {.id = CRoutingResult::PROP_SECONDARY_HANDLE, .name = "SecondaryHandle", .type = PT::U32, .def = "0",
     .displayName = "handle"},
};
constexpr ClassDef s_def{
    .cls = {.profile = "none"},
    .props = s_props,
};

} // namespace

KELVANE_DEFINE_META_CLASS(CRoutingResult, framework::CResult, s_def)

} // namespace zel::kelvane
