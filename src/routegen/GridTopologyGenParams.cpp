#include "routegen/GridTopologyGenParams.h"

#include "frame/MetaClassBuilder.h"

namespace zel::kelvane {
namespace {

constexpr framework::EnumNameValuePair s_pos[] = {{"ATTACHED_TO_GRID", 0, nullptr}, {"MEMBER_OF_GRID", 1, nullptr}};
constexpr EnumRow s_enums[] = {{.name = "EnumEmulatedRouterPos", .members = s_pos}};
constexpr PropRow s_props[] = {
    {.index = 1, .name = "Rows", .type = PT::U16, .def = "4", .displayName = "Rows", .validator = Range(1, 10000)},
    {.index = 2, .name = "Columns", .type = PT::U16, .def = "4", .displayName = "Columns", .validator = Range(1, 10000)},
    {.index = 3, .name = "EmulatedRouterPos", .type = PT::U8, .def = "ATTACHED_TO_GRID", .displayName = "Emulated router position",
     .enumName = "EnumEmulatedRouterPos"},
    {.index = 4, .name = "AttachRowIndex", .type = PT::U16, .def = "1", .displayName = "Emulated router attach/replace row index",
     .validator = Range(1, 10000)},
    {.index = 5, .name = "AttachColumnIndex", .type = PT::U16, .def = "1",
     .displayName = "Emulated router attach/replace column index", .validator = Range(1, 10000)},
};
constexpr ClassDef s_def{
    .cls = {.id = 0x0602D000, .name = "GridTopologyGenParams", .baseClass = "TopologyGenParams"},
    .enums = s_enums,
    .props = s_props,
};

} // namespace

KELVANE_DEFINE_META_CLASS(CGridTopologyGenParams, CTopologyGenParams, s_def)

uint32_t CGridTopologyGenParams::GetSimulatedRoutersPerEmulatedRouter() const
{
    // Rows x Columns is at most 10^8 and fits in 32 bits.
    const uint32_t cells = uint32_t{GetRows()} * GetColumns();
    return ShapeRouters(cells, GetEmulatedRouterPos() == MEMBER_OF_GRID);
}

uint32_t CGridTopologyGenParams::GetTotalSimulatedRouters() const
{
    return TotalForEachEmulatedRouter(GetSimulatedRoutersPerEmulatedRouter());
}

uint32_t CGridTopologyGenParams::GetMaxSimulatedRoutersPerPort() const
{
    return MaxPerPortForEachEmulatedRouter(GetSimulatedRoutersPerEmulatedRouter());
}

} // namespace zel::kelvane
