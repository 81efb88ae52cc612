/*
 * Registers the meta class of CMplsVcBindInfo on core::CMplsBindInfo with three unsigned 32-bit
 * properties, each defaulting to 1: a starting VC ID, a VC count limited to 1 through 65535, and a
 * VC ID increment.
 */
#include "mpls/MplsVcBindInfo.h"

#include "frame/MetaClassBuilder.h"

namespace zel::kelvane {
namespace {

constexpr PropRow s_props[] = {
    {.id = CMplsVcBindInfo::PROP_START_VC_ID, .name = "StartVcId", .type = PT::U32, .def = "1",
     .displayName = "Starting VC ID"},
    {.id = CMplsVcBindInfo::PROP_VC_ID_COUNT, .name = "VcIdCount", .type = PT::U32, .def = "1",
     .displayName = "VC Count", .validator = Range(1, 65535)},
    {.id = CMplsVcBindInfo::PROP_VC_ID_INCREMENT, .name = "VcIdIncrement", .type = PT::U32, .def = "1",
     .displayName = "VC ID Increment"},
};
constexpr ClassDef s_def{
    .props = s_props,
};

} // namespace

KELVANE_DEFINE_META_CLASS(CMplsVcBindInfo, core::CMplsBindInfo, s_def)

} // namespace zel::kelvane
