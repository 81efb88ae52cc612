/*
 * Declares the full-mesh topology parameters' properties: a router count from 1 to 100, default
 * 10, and the emulated router's position, default ATTACHED_TO_MESH. The per-emulated-router count
 * comes from ShapeRouters, given the mesh size and whether the emulated router is a mesh member.
 * The total and per-port counts are both derived from that count.
 */
#include "routegen/FullMeshTopologyGenParams.h"

#include "frame/MetaClassBuilder.h"

namespace zel::kelvane {
namespace {

constexpr EnumRow s_enums[] = {KELVANE_ENUM_ROW(CFullMeshTopologyGenParams, EnumEmulatedRouterPos)};
constexpr PropRow s_props[] = {
    {.id = CFullMeshTopologyGenParams::PROP_NUM_ROUTERS, .name = "NumRouters", .type = PT::U16, .def = "10",
     .displayName = "Number of routers in mesh", .validator = Range(1, 100)},
    {.id = CFullMeshTopologyGenParams::PROP_EMULATED_ROUTER_POS, .name = "EmulatedRouterPos", .type = PT::U8,
     .def = "ATTACHED_TO_MESH", .displayName = "Emulated router position",
     .enumName = CFullMeshTopologyGenParams::EnumEmulatedRouterPos_NAME},
};
constexpr ClassDef s_def{
    .enums = s_enums,
    .props = s_props,
};

} // namespace

KELVANE_DEFINE_META_CLASS(CFullMeshTopologyGenParams, CTopologyGenParams, s_def)

uint32_t CFullMeshTopologyGenParams::GetSimulatedRoutersPerEmulatedRouter() const
{
    // Only MEMBER_OF_MESH passes true as ShapeRouters' second argument.
    return ShapeRouters(GetNumRouters(), GetEmulatedRouterPos() == MEMBER_OF_MESH);
}

uint32_t CFullMeshTopologyGenParams::GetTotalSimulatedRouters() const
{
    // Each call recomputes the per-emulated-router count from the current properties.
    return TotalForEachEmulatedRouter(GetSimulatedRoutersPerEmulatedRouter());
}

uint32_t CFullMeshTopologyGenParams::GetMaxSimulatedRoutersPerPort() const
{
    return MaxPerPortForEachEmulatedRouter(GetSimulatedRoutersPerEmulatedRouter());
}

} // namespace zel::kelvane
