#pragma once

#include <cstdint>

#include "frame/Export.h"
#include "frame/MetaClassPattern.h"
#include "routegen/TopologyGenParams.h"

namespace zel::kelvane {

/// A tree of simulated routers below each emulated router. NumSimulatedRouters
/// is the total of the wizard, shared out among the emulated routers.
class KELVANE_EXPORT CTreeTopologyGenParams : public CTopologyGenParams {
    KELVANE_DECLARE_META_CLASS(TreeTopologyGenParams)

    enum EnumIfType : uint16_t { POINT_TO_POINT = 0, BROADCAST = 1 };

    uint16_t GetNumSimulatedRouters() const { return GetU16(0x0602C001); }
    void SetNumSimulatedRouters(uint16_t v) { Set(0x0602C001, v); }
    uint16_t GetIfType() const { return GetU16(0x0602C002); }
    void SetIfType(uint16_t v) { Set(0x0602C002, v); }
    uint16_t GetMaxIfPerRouter() const { return GetU16(0x0602C003); }
    void SetMaxIfPerRouter(uint16_t v) { Set(0x0602C003, v); }
    /// The owner of a transit network included.
    uint16_t GetMaxRoutersPerTransitNetwork() const { return GetU16(0x0602C004); }
    void SetMaxRoutersPerTransitNetwork(uint16_t v) { Set(0x0602C004, v); }

    bool IsBroadcast() const override { return GetIfType() == BROADCAST; }
    uint32_t GetTotalSimulatedRouters() const override;
    /// NumSimulatedRouters over the ports, rounded up; 0 without ports.
    uint32_t GetMaxSimulatedRoutersPerPort() const override;

protected:
    CTreeTopologyGenParams() = default;
    ~CTreeTopologyGenParams() override = default;
};

} // namespace zel::kelvane
