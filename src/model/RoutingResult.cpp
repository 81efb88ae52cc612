#include "model/RoutingResult.h"

#include "frame/MetaClassBuilder.h"

namespace zel::kelvane {

namespace {

constexpr PropRow s_props[] = {
    {.index = 1, .name = "BllHandle", .type = PT::U32, .def = "0", .displayName = "handle"},
    {.index = 2, .name = "SecondaryHandle", .type = PT::U32, .def = "0", .displayName = "handle"},
};
constexpr ClassDef s_def{
    .cls = {.id = 0x06004000, .name = "RoutingResult", .baseClass = "framework.Result", .profile = "none"},
    .props = s_props,
};

} // namespace

KELVANE_DEFINE_META_CLASS(CRoutingResult, framework::CResult, s_def)

} // namespace zel::kelvane
