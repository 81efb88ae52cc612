/*
 * Declares a grid topology's settings as typed properties: its rows and columns, whether the
 * emulated router is attached to the grid or is a member of it, and the 1-based row and column of
 * the cell used either way. Two router counts override CTopologyGenParams, and a third gives the
 * figure for one emulated router.
 */
#pragma once

#include <cstdint>

#include "frame/Export.h"
#include "frame/MetaClassPattern.h"
#include "routegen/TopologyGenParams.h"

// clang-format off
#define KELVANE_ENUM_GRID_TOPOLOGY_GEN_PARAMS_EMULATED_ROUTER_POS(X) X(ATTACHED_TO_GRID, 0) X(MEMBER_OF_GRID, 1)
// clang-format on

namespace zel::kelvane {

/// A grid of simulated routers for each emulated router, joined to one cell
/// or standing in that cell.
class KELVANE_EXPORT CGridTopologyGenParams : public CTopologyGenParams {
    KELVANE_DECLARE_META_CLASS(GridTopologyGenParams)
    KELVANE_ENUM(EnumEmulatedRouterPos, uint8_t, KELVANE_ENUM_GRID_TOPOLOGY_GEN_PARAMS_EMULATED_ROUTER_POS)

    static constexpr framework::PropId PROP_ROWS = CLASS_ID + 1;
    static constexpr framework::PropId PROP_COLUMNS = CLASS_ID + 2;
    static constexpr framework::PropId PROP_EMULATED_ROUTER_POS = CLASS_ID + 3;
    static constexpr framework::PropId PROP_ATTACH_ROW_INDEX = CLASS_ID + 4;
    static constexpr framework::PropId PROP_ATTACH_COLUMN_INDEX = CLASS_ID + 5;

    // Example: Rows 3 and Columns 4 give 12 cells; the attach indexes then run 1 to 3 for rows and
    // 1 to 4 for columns, so (3, 4) names the last cell.
    uint16_t GetRows() const { return GetU16(PROP_ROWS); }
    void SetRows(uint16_t v) { Set(PROP_ROWS, v); }
    uint16_t GetColumns() const { return GetU16(PROP_COLUMNS); }
    void SetColumns(uint16_t v) { Set(PROP_COLUMNS, v); }
    // Holds an EnumEmulatedRouterPos value, 0 for ATTACHED_TO_GRID or 1 for MEMBER_OF_GRID, typed
    // as a plain byte rather than as the enum.
    uint8_t GetEmulatedRouterPos() const { return GetU8(PROP_EMULATED_ROUTER_POS); }
    void SetEmulatedRouterPos(uint8_t v) { Set(PROP_EMULATED_ROUTER_POS, v); }
    /// 1-based.
    uint16_t GetAttachRowIndex() const { return GetU16(PROP_ATTACH_ROW_INDEX); }
    void SetAttachRowIndex(uint16_t v) { Set(PROP_ATTACH_ROW_INDEX, v); }
    /// 1-based.
    uint16_t GetAttachColumnIndex() const { return GetU16(PROP_ATTACH_COLUMN_INDEX); }
    void SetAttachColumnIndex(uint16_t v) { Set(PROP_ATTACH_COLUMN_INDEX, v); }

    /// The simulated routers that the builder creates for one emulated router.
    uint32_t GetSimulatedRoutersPerEmulatedRouter() const;
    uint32_t GetTotalSimulatedRouters() const override;
    uint32_t GetMaxSimulatedRoutersPerPort() const override;

protected:
    CGridTopologyGenParams() = default;
    ~CGridTopologyGenParams() override = default;
};

} // namespace zel::kelvane
