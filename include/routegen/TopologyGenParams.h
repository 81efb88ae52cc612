#pragma once

#include <cstdint>

#include "frame/Export.h"
#include "frame/MetaClassPattern.h"

namespace zel::kelvane {

/// The emulated network that stands behind each emulated router of a
/// route-generation wizard. The emulated routers are the routers that the
/// parent wizard holds by the selected-router relation.
class KELVANE_EXPORT CTopologyGenParams : public framework::CScriptable {
    KELVANE_DECLARE_META_CLASS(TopologyGenParams)

    /// True when the shape is built of transit networks.
    virtual bool IsBroadcast() const { return false; }
    /// Simulated routers of the whole wizard. A product that does not fit in
    /// 32 bits answers 0xFFFFFFFF, never a wrapped value.
    virtual uint32_t GetTotalSimulatedRouters() const = 0;
    /// The largest number of simulated routers that one port carries; saturates
    /// like GetTotalSimulatedRouters.
    virtual uint32_t GetMaxSimulatedRoutersPerPort() const = 0;

    /// The parent's selected routers; 0 without a parent.
    uint32_t GetNumEmulatedRouters() const;
    /// The largest number of selected routers on one port. Routers without a
    /// port are not counted.
    uint32_t GetMaxEmulatedRoutersPerPort() const;
    /// The distinct ports of the selected routers.
    uint32_t GetNumPorts() const;

protected:
    CTopologyGenParams() = default;
    ~CTopologyGenParams() override = default;

    /// N, or N - 1 when the emulated router is a member of the shape; 0 for N = 0.
    static uint32_t ShapeRouters(uint32_t shapeSize, bool member);
    /// perEmulated x GetNumEmulatedRouters, saturated at 0xFFFFFFFF.
    uint32_t TotalForEachEmulatedRouter(uint32_t perEmulated) const;
    /// perEmulated x GetMaxEmulatedRoutersPerPort, saturated at 0xFFFFFFFF.
    uint32_t MaxPerPortForEachEmulatedRouter(uint32_t perEmulated) const;
};

} // namespace zel::kelvane
