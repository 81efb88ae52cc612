/*
 * Declares the ring topology's two properties and derives its router counts from them. The
 * per-emulated-router count comes from NumRouters and from whether the emulated router sits in the
 * ring, and both totals are built only from that count.
 */
#include "routegen/RingTopologyGenParams.h"

#include "frame/MetaClassBuilder.h"

namespace zel::kelvane {
namespace {

constexpr EnumRow s_enums[] = {KELVANE_ENUM_ROW(CRingTopologyGenParams, EnumEmulatedRouterPos)};
// NumRouters defaults to 10 and is held to 1–10000. The position defaults to ATTACHED_TO_RING, an
// entry of the enum registered just above.
constexpr PropRow s_props[] = {
    {.id = CRingTopologyGenParams::PROP_NUM_ROUTERS, .name = "NumRouters", .type = PT::U16, .def = "10",
     .displayName = "Number of routers in ring", .validator = Range(1, 10000)},
    {.id = CRingTopologyGenParams::PROP_EMULATED_ROUTER_POS, .name = "EmulatedRouterPos", .type = PT::U8,
     .def = "ATTACHED_TO_RING", .displayName = "Emulated router position",
     .enumName = CRingTopologyGenParams::EnumEmulatedRouterPos_NAME},
};
constexpr ClassDef s_def{
    .enums = s_enums,
    .props = s_props,
};

} // namespace

KELVANE_DEFINE_META_CLASS(CRingTopologyGenParams, CTopologyGenParams, s_def)

uint32_t CRingTopologyGenParams::GetSimulatedRoutersPerEmulatedRouter() const
{
    // Only MEMBER_OF_RING passes true; every other position, the default included, passes false.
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
