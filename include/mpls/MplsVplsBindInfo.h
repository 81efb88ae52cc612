/*
 * Holds one VPLS bind's settings as typed properties read and written by id: two 16-bit VE ids and
 * two route texts.
 */
#pragma once

#include <string>

#include "core/MplsBindInfo.h"
#include "frame/Export.h"
#include "frame/MetaClassPattern.h"

namespace zel::kelvane {

/// A VPLS instance: the two VE ids, the route distinguisher and the route
/// targets (one, or a comma-separated list).
class KELVANE_EXPORT CMplsVplsBindInfo : public core::CMplsBindInfo {
    KELVANE_DECLARE_META_CLASS(MplsVplsBindInfo)

    static constexpr framework::PropId PROP_FAR_END_VE_ID = CLASS_ID + 1;
    static constexpr framework::PropId PROP_NEAR_END_VE_ID = CLASS_ID + 2;
    static constexpr framework::PropId PROP_ROUTE_DISTINGUISHER = CLASS_ID + 3;
    static constexpr framework::PropId PROP_ROUTE_TARGET = CLASS_ID + 4;

    // The far-end and near-end VE ids each range over 0 through 65535, the span of uint16_t.
    uint16_t GetFarEndVeId() const { return GetU16(PROP_FAR_END_VE_ID); }
    void SetFarEndVeId(uint16_t v) { Set(PROP_FAR_END_VE_ID, v); }
    uint16_t GetNearEndVeId() const { return GetU16(PROP_NEAR_END_VE_ID); }
    void SetNearEndVeId(uint16_t v) { Set(PROP_NEAR_END_VE_ID, v); }
    std::string GetRouteDistinguisher() const { return GetString(PROP_ROUTE_DISTINGUISHER); }
    void SetRouteDistinguisher(std::string v) { Set(PROP_ROUTE_DISTINGUISHER, v); }
    // When a comma-separated list of targets goes through ParseVPNRoute and then WriteVpnInfo,
    // only what fits in WriteVpnInfo's 8 bytes is packed, so the later route targets of the list
    // are dropped there.
    std::string GetRouteTarget() const { return GetString(PROP_ROUTE_TARGET); }
    void SetRouteTarget(std::string v) { Set(PROP_ROUTE_TARGET, v); }

protected:
    CMplsVplsBindInfo() = default;
    ~CMplsVplsBindInfo() override = default;
};

} // namespace zel::kelvane
