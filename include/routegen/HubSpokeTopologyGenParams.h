#pragma once

#include <cstdint>

#include "frame/Export.h"
#include "frame/MetaClassPattern.h"
#include "routegen/TopologyGenParams.h"

namespace zel::kelvane {

/// A hub and spoke of simulated routers for each emulated router, joined to
/// the hub or a spoke, or standing as the hub or a spoke.
class KELVANE_EXPORT CHubSpokeTopologyGenParams : public CTopologyGenParams {
    KELVANE_DECLARE_META_CLASS(HubSpokeTopologyGenParams)

    enum EnumEmulatedRouterPos : uint8_t { ATTACHED_TO_HUB = 0, ATTACHED_TO_SPOKE = 1, MEMBER_HUB = 2, MEMBER_SPOKE = 3 };

    /// The hub included.
    uint16_t GetNumRouters() const { return GetU16(0x06030001); }
    void SetNumRouters(uint16_t v) { Set(0x06030001, v); }
    uint8_t GetEmulatedRouterPos() const { return GetU8(0x06030002); }
    void SetEmulatedRouterPos(uint8_t v) { Set(0x06030002, v); }

    /// The simulated routers that the builder creates for one emulated router.
    uint32_t GetSimulatedRoutersPerEmulatedRouter() const;
    uint32_t GetTotalSimulatedRouters() const override;
    uint32_t GetMaxSimulatedRoutersPerPort() const override;

protected:
    CHubSpokeTopologyGenParams() = default;
    ~CHubSpokeTopologyGenParams() override = default;
};

} // namespace zel::kelvane
