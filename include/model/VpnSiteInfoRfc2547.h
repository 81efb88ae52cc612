#pragma once

#include <cstdint>
#include <string>

#include "frame/Export.h"
#include "model/L3VpnSiteInfo.h"

namespace zel::kelvane {

/// A BGP/MPLS IP VPN site after RFC 2547.
class KELVANE_EXPORT CVpnSiteInfoRfc2547 : public CL3VpnSiteInfo {
    KELVANE_DECLARE_META_CLASS(VpnSiteInfoRfc2547)

    std::string GetRouteDistinguisher() const { return GetString(CLASS_ID + 1); }
    void SetRouteDistinguisher(std::string v) { Set(CLASS_ID + 1, v); }

    /// Registers this site's EndpointDirtyHandler on its key properties.
    bool OnInit() override;

protected:
    CVpnSiteInfoRfc2547() = default;
    ~CVpnSiteInfoRfc2547() override = default;
};

} // namespace zel::kelvane
