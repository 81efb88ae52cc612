#pragma once

#include <cstdint>

#include "frame/Export.h"
#include "model/L2VpnSiteInfo.h"

namespace zel::kelvane {

/// A VPLS site signalled by LDP.
class KELVANE_EXPORT CVpnSiteInfoVplsLdp : public CL2VpnSiteInfo {
    KELVANE_DECLARE_META_CLASS(VpnSiteInfoVplsLdp)

    uint32_t GetStartVcId() const { return GetU32(CLASS_ID + 1); }
    void SetStartVcId(uint32_t v) { Set(CLASS_ID + 1, v); }
    uint32_t GetVcIdStep() const { return GetU32(CLASS_ID + 2); }
    void SetVcIdStep(uint32_t v) { Set(CLASS_ID + 2, v); }
    uint32_t GetVcIdCount() const { return GetU32(CLASS_ID + 3); }
    void SetVcIdCount(uint32_t v) { Set(CLASS_ID + 3, v); }

    /// Registers this site's EndpointDirtyHandler on its key properties.
    bool OnInit() override;

protected:
    CVpnSiteInfoVplsLdp() = default;
    ~CVpnSiteInfoVplsLdp() override = default;
};

} // namespace zel::kelvane
