#pragma once

#include <cstdint>
#include <string>

#include "frame/Export.h"
#include "model/L2VpnSiteInfo.h"

namespace zel::kelvane {

/// A VPLS site signalled by BGP.
class KELVANE_EXPORT CVpnSiteInfoVplsBgp : public CL2VpnSiteInfo {
    KELVANE_DECLARE_META_CLASS(VpnSiteInfoVplsBgp)

    uint32_t GetStartVeId() const { return GetU32(CLASS_ID + 1); }
    void SetStartVeId(uint32_t v) { Set(CLASS_ID + 1, v); }
    uint32_t GetVeIdStep() const { return GetU32(CLASS_ID + 2); }
    void SetVeIdStep(uint32_t v) { Set(CLASS_ID + 2, v); }
    uint32_t GetVeIdCount() const { return GetU32(CLASS_ID + 3); }
    void SetVeIdCount(uint32_t v) { Set(CLASS_ID + 3, v); }
    std::string GetRouteDistinguisher() const { return GetString(CLASS_ID + 4); }
    void SetRouteDistinguisher(std::string v) { Set(CLASS_ID + 4, v); }
    std::string GetRouteTarget() const { return GetString(CLASS_ID + 5); }
    void SetRouteTarget(std::string v) { Set(CLASS_ID + 5, v); }

    /// Registers the test-object model's static OnEndpointDirty once per
    /// process, for changes of the listed properties on any site.
    bool OnInit() override;

protected:
    CVpnSiteInfoVplsBgp() = default;
    ~CVpnSiteInfoVplsBgp() override = default;
};

} // namespace zel::kelvane
