#include "routegen/TreeTopologyGenParams.h"

#include "frame/MetaClassBuilder.h"

namespace zel::kelvane {
namespace {

constexpr framework::EnumNameValuePair s_ifType[] = {{"POINT_TO_POINT", 0, nullptr}, {"BROADCAST", 1, nullptr}};
constexpr EnumRow s_enums[] = {{.name = "EnumIfType", .members = s_ifType}};
constexpr PropRow s_props[] = {
    {.index = 1, .name = "NumSimulatedRouters", .type = PT::U16, .def = "50", .displayName = "Number of simulated routers",
     .validator = Range(1, 10000)},
    {.index = 2, .name = "IfType", .type = PT::U16, .def = "POINT_TO_POINT", .displayName = "Interface type",
     .enumName = "EnumIfType"},
    {.index = 3, .name = "MaxIfPerRouter", .type = PT::U16, .def = "4", .displayName = "Max interfaces per router",
     .validator = Range(0, 100)},
    {.index = 4, .name = "MaxRoutersPerTransitNetwork", .type = PT::U16, .def = "5",
     .displayName = "Max routers per transit network", .validator = Range(2, 10000)},
};
constexpr ClassDef s_def{
    .cls = {.id = 0x0602C000, .name = "TreeTopologyGenParams", .baseClass = "TopologyGenParams"},
    .enums = s_enums,
    .props = s_props,
};

} // namespace

KELVANE_DEFINE_META_CLASS(CTreeTopologyGenParams, CTopologyGenParams, s_def)

uint32_t CTreeTopologyGenParams::GetTotalSimulatedRouters() const
{
    return GetNumSimulatedRouters();
}

uint32_t CTreeTopologyGenParams::GetMaxSimulatedRoutersPerPort() const
{
    const uint32_t ports = GetNumPorts();
    if (ports == 0)
        return 0;
    const uint32_t routers = GetNumSimulatedRouters();
    return routers / ports + (routers % ports != 0 ? 1 : 0);
}

} // namespace zel::kelvane
