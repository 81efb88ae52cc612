/*
 * Registers the tree topology parameters with their defaults and valid ranges, and derives the
 * simulated router totals from them.
 */
#include "routegen/TreeTopologyGenParams.h"

#include "frame/MetaClassBuilder.h"

namespace zel::kelvane {
namespace {

constexpr EnumRow s_enums[] = {KELVANE_ENUM_ROW(CTreeTopologyGenParams, EnumIfType)};
// Range validators keep NumSimulatedRouters at 1 or more and MaxRoutersPerTransitNetwork at 2 or
// more, while MaxIfPerRouter may be 0.
constexpr PropRow s_props[] = {
    {.id = CTreeTopologyGenParams::PROP_NUM_SIMULATED_ROUTERS, .name = "NumSimulatedRouters", .type = PT::U16,
     .def = "50", .displayName = "Number of simulated routers", .validator = Range(1, 10000)},
    {.id = CTreeTopologyGenParams::PROP_IF_TYPE, .name = "IfType", .type = PT::U16, .def = "POINT_TO_POINT",
     .displayName = "Interface type", .enumName = CTreeTopologyGenParams::EnumIfType_NAME},
    {.id = CTreeTopologyGenParams::PROP_MAX_IF_PER_ROUTER, .name = "MaxIfPerRouter", .type = PT::U16, .def = "4",
     .displayName = "Max interfaces per router", .validator = Range(0, 100)},
    {.id = CTreeTopologyGenParams::PROP_MAX_ROUTERS_PER_TRANSIT_NETWORK, .name = "MaxRoutersPerTransitNetwork",
     .type = PT::U16, .def = "5", .displayName = "Max routers per transit network", .validator = Range(2, 10000)},
};
constexpr ClassDef s_def{
    .enums = s_enums,
    .props = s_props,
};

} // namespace

KELVANE_DEFINE_META_CLASS(CTreeTopologyGenParams, CTopologyGenParams, s_def)

uint32_t CTreeTopologyGenParams::GetTotalSimulatedRouters() const
{
    return GetNumSimulatedRouters();
}

// Spreads the simulated routers over the ports and rounds up: 50 routers on 3 ports gives 16 + 1 =
// 17. With no ports the result is 0 rather than a division by zero.
uint32_t CTreeTopologyGenParams::GetMaxSimulatedRoutersPerPort() const
{
    const uint32_t ports = GetNumPorts();
    if (ports == 0)
        return 0;
    const uint32_t routers = GetNumSimulatedRouters();
    return routers / ports + (routers % ports != 0 ? 1 : 0);
}

} // namespace zel::kelvane
