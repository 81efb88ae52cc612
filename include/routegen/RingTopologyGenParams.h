#pragma once

#include <cstdint>

#include "frame/Export.h"
#include "frame/MetaClassPattern.h"
#include "routegen/TopologyGenParams.h"

namespace zel::kelvane {

/// A ring of simulated routers for each emulated router, joined to it or with
/// it as a member.
class KELVANE_EXPORT CRingTopologyGenParams : public CTopologyGenParams {
    KELVANE_DECLARE_META_CLASS(RingTopologyGenParams)

    enum EnumEmulatedRouterPos : uint8_t { ATTACHED_TO_RING = 0, MEMBER_OF_RING = 1 };

    uint16_t GetNumRouters() const { return GetU16(0x0602F001); }
    void SetNumRouters(uint16_t v) { Set(0x0602F001, v); }
    uint8_t GetEmulatedRouterPos() const { return GetU8(0x0602F002); }
    void SetEmulatedRouterPos(uint8_t v) { Set(0x0602F002, v); }

    /// The simulated routers that the builder creates for one emulated router.
    uint32_t GetSimulatedRoutersPerEmulatedRouter() const;
    uint32_t GetTotalSimulatedRouters() const override;
    uint32_t GetMaxSimulatedRoutersPerPort() const override;

protected:
    CRingTopologyGenParams() = default;
    ~CRingTopologyGenParams() override = default;
};

} // namespace zel::kelvane
