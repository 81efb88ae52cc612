#pragma once

#include <cstdint>

#include "frame/Export.h"
#include "frame/MetaClassPattern.h"
#include "routegen/TopologyGenParams.h"

namespace zel::kelvane {

/// A grid of simulated routers for each emulated router, joined to one cell
/// or standing in that cell.
class KELVANE_EXPORT CGridTopologyGenParams : public CTopologyGenParams {
    KELVANE_DECLARE_META_CLASS(GridTopologyGenParams)

    enum EnumEmulatedRouterPos : uint8_t { ATTACHED_TO_GRID = 0, MEMBER_OF_GRID = 1 };

    uint16_t GetRows() const { return GetU16(0x0602D001); }
    void SetRows(uint16_t v) { Set(0x0602D001, v); }
    uint16_t GetColumns() const { return GetU16(0x0602D002); }
    void SetColumns(uint16_t v) { Set(0x0602D002, v); }
    uint8_t GetEmulatedRouterPos() const { return GetU8(0x0602D003); }
    void SetEmulatedRouterPos(uint8_t v) { Set(0x0602D003, v); }
    /// 1-based.
    uint16_t GetAttachRowIndex() const { return GetU16(0x0602D004); }
    void SetAttachRowIndex(uint16_t v) { Set(0x0602D004, v); }
    /// 1-based.
    uint16_t GetAttachColumnIndex() const { return GetU16(0x0602D005); }
    void SetAttachColumnIndex(uint16_t v) { Set(0x0602D005, v); }

    /// The simulated routers that the builder creates for one emulated router.
    uint32_t GetSimulatedRoutersPerEmulatedRouter() const;
    uint32_t GetTotalSimulatedRouters() const override;
    uint32_t GetMaxSimulatedRoutersPerPort() const override;

protected:
    CGridTopologyGenParams() = default;
    ~CGridTopologyGenParams() override = default;
};

} // namespace zel::kelvane
