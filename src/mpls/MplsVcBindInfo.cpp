#include "mpls/MplsVcBindInfo.h"

#include "frame/MetaClassBuilder.h"

namespace zel::kelvane {
namespace {

constexpr PropRow s_props[] = {
    {.index = 1, .name = "StartVcId", .type = PT::U32, .def = "1", .displayName = "Starting VC ID"},
    {.index = 2, .name = "VcIdCount", .type = PT::U32, .def = "1", .displayName = "VC Count", .validator = Range(1, 65535)},
    {.index = 3, .name = "VcIdIncrement", .type = PT::U32, .def = "1", .displayName = "VC ID Increment"},
};
constexpr ClassDef s_def{
    .cls = {.id = 0x0600C000, .name = "MplsVcBindInfo", .baseClass = "core.MplsBindInfo"},
    .props = s_props,
};

} // namespace

KELVANE_DEFINE_META_CLASS(CMplsVcBindInfo, core::CMplsBindInfo, s_def)

} // namespace zel::kelvane
