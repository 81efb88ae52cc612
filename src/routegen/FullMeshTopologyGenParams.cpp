#include "routegen/FullMeshTopologyGenParams.h"

#include "frame/MetaClassBuilder.h"

namespace zel::kelvane {
namespace {

constexpr framework::EnumNameValuePair s_pos[] = {{"ATTACHED_TO_MESH", 0, nullptr}, {"MEMBER_OF_MESH", 1, nullptr}};
constexpr EnumRow s_enums[] = {{.name = "EnumEmulatedRouterPos", .members = s_pos}};
constexpr PropRow s_props[] = {
    {.index = 1, .name = "NumRouters", .type = PT::U16, .def = "10", .displayName = "Number of routers in mesh",
     .validator = Range(1, 100)},
    {.index = 2, .name = "EmulatedRouterPos", .type = PT::U8, .def = "ATTACHED_TO_MESH", .displayName = "Emulated router position",
     .enumName = "EnumEmulatedRouterPos"},
};
constexpr ClassDef s_def{
    .cls = {.id = 0x0602E000, .name = "FullMeshTopologyGenParams", .baseClass = "TopologyGenParams"},
    .enums = s_enums,
    .props = s_props,
};

} // namespace

KELVANE_DEFINE_META_CLASS(CFullMeshTopologyGenParams, CTopologyGenParams, s_def)

uint32_t CFullMeshTopologyGenParams::GetSimulatedRoutersPerEmulatedRouter() const
{
    return ShapeRouters(GetNumRouters(), GetEmulatedRouterPos() == MEMBER_OF_MESH);
}

uint32_t CFullMeshTopologyGenParams::GetTotalSimulatedRouters() const
{
    return TotalForEachEmulatedRouter(GetSimulatedRoutersPerEmulatedRouter());
}

uint32_t CFullMeshTopologyGenParams::GetMaxSimulatedRoutersPerPort() const
{
    return MaxPerPortForEachEmulatedRouter(GetSimulatedRoutersPerEmulatedRouter());
}

} // namespace zel::kelvane
