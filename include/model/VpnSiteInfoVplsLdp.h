/*
 * Holds an LDP-signalled VPLS site as properties on top of CL2VpnSiteInfo: a start VC id, a step
 * and a count. Each is a 32-bit value read and written by property id through the base's typed Get
 * and Set.
 */
#pragma once

#include <cstdint>

#include "frame/Export.h"
#include "model/L2VpnSiteInfo.h"

namespace zel::kelvane {

/// A VPLS site signalled by LDP.
class KELVANE_EXPORT CVpnSiteInfoVplsLdp : public CL2VpnSiteInfo {
    KELVANE_DECLARE_META_CLASS(VpnSiteInfoVplsLdp)

    static constexpr framework::PropId PROP_START_VC_ID = CLASS_ID + 1;
    // The ids continue from CLASS_ID + 1 with no gaps; a new property takes the next unused
    // offset.
    static constexpr framework::PropId PROP_VC_ID_STEP = CLASS_ID + 2;
    static constexpr framework::PropId PROP_VC_ID_COUNT = CLASS_ID + 3;

    uint32_t GetStartVcId() const { return GetU32(PROP_START_VC_ID); }
    void SetStartVcId(uint32_t v) { Set(PROP_START_VC_ID, v); }
    uint32_t GetVcIdStep() const { return GetU32(PROP_VC_ID_STEP); }
    void SetVcIdStep(uint32_t v) { Set(PROP_VC_ID_STEP, v); }
    uint32_t GetVcIdCount() const { return GetU32(PROP_VC_ID_COUNT); }
    void SetVcIdCount(uint32_t v) { Set(PROP_VC_ID_COUNT, v); }

    /// Registers this site's EndpointDirtyHandler on its key properties.
    bool OnInit() override;

protected:
    CVpnSiteInfoVplsLdp() = default;
    ~CVpnSiteInfoVplsLdp() override = default;
};

} // namespace zel::kelvane
