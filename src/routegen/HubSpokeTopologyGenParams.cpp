#include "routegen/HubSpokeTopologyGenParams.h"

#include "frame/MetaClassBuilder.h"

namespace zel::kelvane {
namespace {

constexpr framework::EnumNameValuePair s_pos[] = {{"ATTACHED_TO_HUB", 0, nullptr}, {"ATTACHED_TO_SPOKE", 1, nullptr}, {"MEMBER_HUB", 2, nullptr}, {"MEMBER_SPOKE", 3, nullptr}};
constexpr EnumRow s_enums[] = {{.name = "EnumEmulatedRouterPos", .members = s_pos}};
constexpr PropRow s_props[] = {
    {.index = 1, .name = "NumRouters", .type = PT::U16, .def = "10", .displayName = "Number of routers in ring",
     .validator = Range(1, 100)},
    {.index = 2, .name = "EmulatedRouterPos", .type = PT::U8, .def = "ATTACHED_TO_HUB", .displayName = "Emulated router position",
     .enumName = "EnumEmulatedRouterPos"},
};
constexpr ClassDef s_def{
    .cls = {.id = 0x06030000, .name = "HubSpokeTopologyGenParams", .baseClass = "TopologyGenParams"},
    .enums = s_enums,
    .props = s_props,
};

} // namespace

KELVANE_DEFINE_META_CLASS(CHubSpokeTopologyGenParams, CTopologyGenParams, s_def)

uint32_t CHubSpokeTopologyGenParams::GetSimulatedRoutersPerEmulatedRouter() const
{
    const uint8_t pos = GetEmulatedRouterPos();
    return ShapeRouters(GetNumRouters(), pos == MEMBER_HUB || pos == MEMBER_SPOKE);
}

uint32_t CHubSpokeTopologyGenParams::GetTotalSimulatedRouters() const
{
    return TotalForEachEmulatedRouter(GetSimulatedRoutersPerEmulatedRouter());
}

uint32_t CHubSpokeTopologyGenParams::GetMaxSimulatedRoutersPerPort() const
{
    return MaxPerPortForEachEmulatedRouter(GetSimulatedRoutersPerEmulatedRouter());
}

} // namespace zel::kelvane
