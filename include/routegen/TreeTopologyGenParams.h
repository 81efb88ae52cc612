#pragma once

#include <cstdint>

#include "frame/Export.h"
#include "frame/MetaClassPattern.h"
#include "routegen/TopologyGenParams.h"

// clang-format off
#define KELVANE_ENUM_IF_TYPE(X) X(POINT_TO_POINT, 0) X(BROADCAST, 1)
// clang-format on

namespace zel::kelvane {

/// A tree of simulated routers below each emulated router. NumSimulatedRouters
/// is the total of the wizard, shared out among the emulated routers.
class KELVANE_EXPORT CTreeTopologyGenParams : public CTopologyGenParams {
    KELVANE_DECLARE_META_CLASS(TreeTopologyGenParams)
    KELVANE_ENUM(EnumIfType, uint16_t, KELVANE_ENUM_IF_TYPE)

    static constexpr framework::PropId PROP_NUM_SIMULATED_ROUTERS = CLASS_ID + 1;
    static constexpr framework::PropId PROP_IF_TYPE = CLASS_ID + 2;
    static constexpr framework::PropId PROP_MAX_IF_PER_ROUTER = CLASS_ID + 3;
    static constexpr framework::PropId PROP_MAX_ROUTERS_PER_TRANSIT_NETWORK = CLASS_ID + 4;

    uint16_t GetNumSimulatedRouters() const { return GetU16(PROP_NUM_SIMULATED_ROUTERS); }
    void SetNumSimulatedRouters(uint16_t v) { Set(PROP_NUM_SIMULATED_ROUTERS, v); }
    uint16_t GetIfType() const { return GetU16(PROP_IF_TYPE); }
    void SetIfType(uint16_t v) { Set(PROP_IF_TYPE, v); }
    uint16_t GetMaxIfPerRouter() const { return GetU16(PROP_MAX_IF_PER_ROUTER); }
    void SetMaxIfPerRouter(uint16_t v) { Set(PROP_MAX_IF_PER_ROUTER, v); }
    /// The owner of a transit network included.
    uint16_t GetMaxRoutersPerTransitNetwork() const { return GetU16(PROP_MAX_ROUTERS_PER_TRANSIT_NETWORK); }
    void SetMaxRoutersPerTransitNetwork(uint16_t v) { Set(PROP_MAX_ROUTERS_PER_TRANSIT_NETWORK, v); }

    bool IsBroadcast() const override { return GetIfType() == BROADCAST; }
    uint32_t GetTotalSimulatedRouters() const override;
    /// NumSimulatedRouters over the ports, rounded up; 0 without ports.
    uint32_t GetMaxSimulatedRoutersPerPort() const override;

protected:
    CTreeTopologyGenParams() = default;
    ~CTreeTopologyGenParams() override = default;
};

} // namespace zel::kelvane
