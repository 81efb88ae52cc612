#pragma once

#include <cstdint>

#include "frame/Export.h"
#include "frame/MetaClassPattern.h"
#include "routegen/TopologyGenParams.h"

// clang-format off
#define KELVANE_ENUM_FULL_MESH_TOPOLOGY_GEN_PARAMS_EMULATED_ROUTER_POS(X) X(ATTACHED_TO_MESH, 0) X(MEMBER_OF_MESH, 1)
// clang-format on

namespace zel::kelvane {

/// A full mesh of simulated routers for each emulated router, joined to it or
/// with it as a member.
class KELVANE_EXPORT CFullMeshTopologyGenParams : public CTopologyGenParams {
    KELVANE_DECLARE_META_CLASS(FullMeshTopologyGenParams)
    KELVANE_ENUM(EnumEmulatedRouterPos, uint8_t, KELVANE_ENUM_FULL_MESH_TOPOLOGY_GEN_PARAMS_EMULATED_ROUTER_POS)

    static constexpr framework::PropId PROP_NUM_ROUTERS = CLASS_ID + 1;
    static constexpr framework::PropId PROP_EMULATED_ROUTER_POS = CLASS_ID + 2;

    uint16_t GetNumRouters() const { return GetU16(PROP_NUM_ROUTERS); }
    void SetNumRouters(uint16_t v) { Set(PROP_NUM_ROUTERS, v); }
    uint8_t GetEmulatedRouterPos() const { return GetU8(PROP_EMULATED_ROUTER_POS); }
    void SetEmulatedRouterPos(uint8_t v) { Set(PROP_EMULATED_ROUTER_POS, v); }

    /// The simulated routers that the builder creates for one emulated router.
    uint32_t GetSimulatedRoutersPerEmulatedRouter() const;
    uint32_t GetTotalSimulatedRouters() const override;
    uint32_t GetMaxSimulatedRoutersPerPort() const override;

protected:
    CFullMeshTopologyGenParams() = default;
    ~CFullMeshTopologyGenParams() override = default;
};

} // namespace zel::kelvane
