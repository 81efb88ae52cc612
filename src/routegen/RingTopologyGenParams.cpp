#include "routegen/RingTopologyGenParams.h"

#include "frame/MetaClassBuilder.h"

namespace zel::kelvane {
namespace {

constexpr framework::EnumNameValuePair s_pos[] = {{"ATTACHED_TO_RING", 0, nullptr}, {"MEMBER_OF_RING", 1, nullptr}};
constexpr EnumRow s_enums[] = {{.name = "EnumEmulatedRouterPos", .members = s_pos}};
constexpr PropRow s_props[] = {
    {.index = 1, .name = "NumRouters", .type = PT::U16, .def = "10", .displayName = "Number of routers in ring",
     .validator = Range(1, 10000)},
    {.index = 2, .name = "EmulatedRouterPos", .type = PT::U8, .def = "ATTACHED_TO_RING", .displayName = "Emulated router position",
     .enumName = "EnumEmulatedRouterPos"},
};
constexpr ClassDef s_def{
    .cls = {.id = 0x0602F000, .name = "RingTopologyGenParams", .baseClass = "TopologyGenParams"},
    .enums = s_enums,
    .props = s_props,
};

} // namespace

KELVANE_DEFINE_META_CLASS(CRingTopologyGenParams, CTopologyGenParams, s_def)

uint32_t CRingTopologyGenParams::GetSimulatedRoutersPerEmulatedRouter() const
{
    return ShapeRouters(GetNumRouters(), GetEmulatedRouterPos() == MEMBER_OF_RING);
}

uint32_t CRingTopologyGenParams::GetTotalSimulatedRouters() const
{
    return TotalForEachEmulatedRouter(GetSimulatedRoutersPerEmulatedRouter());
}

uint32_t CRingTopologyGenParams::GetMaxSimulatedRoutersPerPort() const
{
    return MaxPerPortForEachEmulatedRouter(GetSimulatedRoutersPerEmulatedRouter());
}

} // namespace zel::kelvane
