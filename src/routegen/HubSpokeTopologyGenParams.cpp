/*
 * Declares the hub-and-spoke topology parameters' properties: a router count from 1 to 100,
 * default 10, and the emulated router's position, default ATTACHED_TO_HUB. The per-emulated-router
 * count comes from ShapeRouters, and the total and per-port counts follow from it.
 */
#include "routegen/HubSpokeTopologyGenParams.h"

#include "frame/MetaClassBuilder.h"

namespace zel::kelvane {
namespace {

constexpr EnumRow s_enums[] = {KELVANE_ENUM_ROW(CHubSpokeTopologyGenParams, EnumEmulatedRouterPos)};
constexpr PropRow s_props[] = {
    {.id = CHubSpokeTopologyGenParams::PROP_NUM_ROUTERS, .name = "NumRouters", .type = PT::U16, .def = "10",
     .displayName = "Number of routers in ring", .validator = Range(1, 100)},
    {.id = CHubSpokeTopologyGenParams::PROP_EMULATED_ROUTER_POS, .name = "EmulatedRouterPos", .type = PT::U8,
     .def = "ATTACHED_TO_HUB", .displayName = "Emulated router position",
     .enumName = CHubSpokeTopologyGenParams::EnumEmulatedRouterPos_NAME},
};
constexpr ClassDef s_def{
    .enums = s_enums,
    .props = s_props,
};

} // namespace

KELVANE_DEFINE_META_CLASS(CHubSpokeTopologyGenParams, CTopologyGenParams, s_def)

uint32_t CHubSpokeTopologyGenParams::GetSimulatedRoutersPerEmulatedRouter() const
{
    const uint8_t pos = GetEmulatedRouterPos();
    // Both MEMBER_HUB and MEMBER_SPOKE count as the emulated router being a member of the shape;
    // any other position passes false.
    return ShapeRouters(GetNumRouters(), pos == MEMBER_HUB || pos == MEMBER_SPOKE);
}

uint32_t CHubSpokeTopologyGenParams::GetTotalSimulatedRouters() const
{
    // Each call recomputes the per-emulated-router count from the current properties.
    return TotalForEachEmulatedRouter(GetSimulatedRoutersPerEmulatedRouter());
}

uint32_t CHubSpokeTopologyGenParams::GetMaxSimulatedRoutersPerPort() const
{
    return MaxPerPortForEachEmulatedRouter(GetSimulatedRoutersPerEmulatedRouter());
}

} // namespace zel::kelvane
