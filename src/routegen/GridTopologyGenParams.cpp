/*
 * Declares the grid topology parameters' properties: rows and columns from 1 to 10000, default 4
 * each; the emulated router's position; and the attach row and column indices, each from 1 to
 * 10000, default 1. Router counts use the cell count, rows times columns, as the shape's size. The
 * member flag is set only for MEMBER_OF_GRID. The total and per-port counts follow from the
 * per-emulated-router count.
 */
#include "routegen/GridTopologyGenParams.h"

#include "frame/MetaClassBuilder.h"

namespace zel::kelvane {
namespace {

constexpr EnumRow s_enums[] = {KELVANE_ENUM_ROW(CGridTopologyGenParams, EnumEmulatedRouterPos)};
// The attach indices are checked here only against 1 to 10000, not against the Rows or Columns
// values.
constexpr PropRow s_props[] = {
    {.id = CGridTopologyGenParams::PROP_ROWS, .name = "Rows", .type = PT::U16, .def = "4", .displayName = "Rows",
     .validator = Range(1, 10000)},
    {.id = CGridTopologyGenParams::PROP_COLUMNS, .name = "Columns", .type = PT::U16, .def = "4",
     .displayName = "Columns", .validator = Range(1, 10000)},
    {.id = CGridTopologyGenParams::PROP_EMULATED_ROUTER_POS, .name = "EmulatedRouterPos", .type = PT::U8,
     .def = "ATTACHED_TO_GRID", .displayName = "Emulated router position",
     .enumName = CGridTopologyGenParams::EnumEmulatedRouterPos_NAME},
    {.id = CGridTopologyGenParams::PROP_ATTACH_ROW_INDEX, .name = "AttachRowIndex", .type = PT::U16, .def = "1",
     .displayName = "Emulated router attach/replace row index", .validator = Range(1, 10000)},
    {.id = CGridTopologyGenParams::PROP_ATTACH_COLUMN_INDEX, .name = "AttachColumnIndex", .type = PT::U16, .def = "1",
     .displayName = "Emulated router attach/replace column index", .validator = Range(1, 10000)},
};
constexpr ClassDef s_def{
    .enums = s_enums,
    .props = s_props,
};

} // namespace

KELVANE_DEFINE_META_CLASS(CGridTopologyGenParams, CTopologyGenParams, s_def)

uint32_t CGridTopologyGenParams::GetSimulatedRoutersPerEmulatedRouter() const
{
    // Rows x Columns is at most 10^8 and fits in 32 bits.
    const uint32_t cells = uint32_t{GetRows()} * GetColumns();
    // The default 4 x 4 grid gives 16 cells. Only MEMBER_OF_GRID passes true, and any other
    // position passes false.
    return ShapeRouters(cells, GetEmulatedRouterPos() == MEMBER_OF_GRID);
}

uint32_t CGridTopologyGenParams::GetTotalSimulatedRouters() const
{
    // Each call recomputes the per-emulated-router count from the current rows, columns and
    // position.
    return TotalForEachEmulatedRouter(GetSimulatedRoutersPerEmulatedRouter());
}

uint32_t CGridTopologyGenParams::GetMaxSimulatedRoutersPerPort() const
{
    return MaxPerPortForEachEmulatedRouter(GetSimulatedRoutersPerEmulatedRouter());
}

} // namespace zel::kelvane
